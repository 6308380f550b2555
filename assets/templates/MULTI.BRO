$BROWSE oB
$EDIT EditCell(oB)
$QUIT lMore := .F.
$ACCEPT "Program title" TO TITLE
$ASKYN "Confirm before leaving the program?" TO CONFIRM
<IF><CONFIRM>
$QUIT lMore := ALERT("Leave the program?", {"Yes", "No"}) != 1
<ENDIF>
// <FILENAME>: <TITLE>
// Generated on <DATE> for <BROWSECNT> browse windows.
#include "inkey.ch"

PROCEDURE Main()
   LOCAL cScreen := SAVESCREEN(0, 0, MAXROW(), MAXCOL()), cColor := SETCOLOR()
   LOCAL aWin := {}, oB, nKey, nCur, lMore := .T., i, nRows := MAXROW() + 1
   MEMVAR aArray, np
   PRIVATE aArray := ARRAY(<BROWSECNT>), np := AFILL(ARRAY(<BROWSECNT>), 1)

   SETMODE(<MAXROW>, 80)
   SET EXACT ON
   SET SCOREBOARD OFF
   CLEAR SCREEN
<ALLDBF>
   USE <DBF> NEW SHARED
   SET INDEX TO <NTX>
<ENDDBF>
   // Windows from the bottom-most to the top-most; the top-most starts current.
<ALLBROWSE>
   AADD(aWin, Build<BROWSENUM>())
<ENDBROWSE>
   FOR i := 1 TO LEN(aWin)
      DrawWindow(aWin[i], .T.)
   NEXT
   nCur := LEN(aWin)
   DO WHILE lMore
      oB := aWin[nCur][1]
      SelectWindow(aWin[nCur])
      DO WHILE !oB:stabilize() .AND. NEXTKEY() == 0
      ENDDO
      oB:hilite()
      nKey := INKEY(0)
      DO CASE
<ALLKEYS>
      CASE nKey == <INKEY>
         // <KEY>
         <ACTION>
<ENDKEYS>
<IFKEY><QUIT>
<ELSE>
      CASE nKey == K_ESC
         lMore := .F.
<ENDIF>
<IF><MULTIBRO>
      CASE nKey == K_TAB
         oB:deHilite()
         nCur := IIF(nCur == LEN(aWin), 1, nCur + 1)
         DrawWindow(aWin[nCur], .T.)
<ENDIF>
      ENDCASE
<IF><RELATION>
      IF lMore
         FollowParent(aWin, nCur)
      ENDIF
<ENDIF>
   ENDDO
   CLOSE DATABASES
   IF MAXROW() + 1 != nRows
      SETMODE(nRows, 80)
   ENDIF
   SETCOLOR(cColor)
   RESTSCREEN(0, 0, MAXROW(), MAXCOL(), cScreen)
   RETURN

// Paints a window's box and its browse, reading its rows again when lReread.
STATIC PROCEDURE DrawWindow(aW, lReread)
   SelectWindow(aW)
   DISPBOX(aW[2], aW[3], aW[4], aW[5], SPACE(9), aW[8])
   DISPBOX(aW[2], aW[3], aW[4], aW[5], aW[6], aW[7])
   IF lReread
      aW[1]:refreshAll()
   ELSE
      aW[1]:invalidate()
   ENDIF
   DO WHILE !aW[1]:stabilize()
   ENDDO
   aW[1]:deHilite()
   RETURN

STATIC PROCEDURE SelectWindow(aW)
   IF !EMPTY(aW[9])
      DBSELECTAREA(aW[9])
   ENDIF
   RETURN
<IF><RELATION>

// Completes the move of the current window, then redraws the others: windows on
// tables that follow the current one through relations read their rows again
// from the related record, parents before children; the rest are only
// repainted, so that no relation moves the current table. The current
// window's box is put back on top.
STATIC PROCEDURE FollowParent(aWin, nCur)
   LOCAL aW := aWin[nCur], cKeep, i, j, aAreas
   SelectWindow(aW)
   DO WHILE !aW[1]:stabilize()
   ENDDO
   aAreas := Followers(SELECT())
   DISPBEGIN()
   cKeep := SAVESCREEN(aW[2], aW[3], aW[4], aW[5])
   FOR j := 2 TO LEN(aAreas)
      FOR i := 1 TO LEN(aWin)
         IF !EMPTY(aWin[i][9]) .AND. SELECT(aWin[i][9]) == aAreas[j]
            aWin[i][1]:rowPos := 1   // the related record first and current
            DrawWindow(aWin[i], .T.)
         ENDIF
      NEXT
   NEXT
   FOR i := 1 TO LEN(aWin)
      IF i != nCur
         DrawWindow(aWin[i], .F.)
      ENDIF
   NEXT
   RESTSCREEN(aW[2], aW[3], aW[4], aW[5], cKeep)
   DISPEND()
   RETURN

// The work area nArea and the areas that follow it through relations, children
// before their own children.
STATIC FUNCTION Followers(nArea)
   LOCAL aAreas := {nArea}, i := 1, n, nChild
   DO WHILE i <= LEN(aAreas)
      n := 1
      DO WHILE (nChild := (aAreas[i])->(DBRSELECT(n))) != 0
         IF ASCAN(aAreas, nChild) == 0
            AADD(aAreas, nChild)
         ENDIF
         n++
      ENDDO
      i++
   ENDDO
   RETURN aAreas
<ENDIF>
<ALLBROWSE>

// Window <BROWSENUM> of <BROWSECNT>: {browse, top, left, bottom, right, frame,
// frame colour, inside colour, alias}
STATIC FUNCTION Build<BROWSENUM>()
   LOCAL oB, oCol, cAlias := ""
<IF><ARRAY>
   LOCAL aRow, i
<ENDIF>
   FIELD <FIELDS> IN <ALIAS>
   MEMVAR aArray, np
<IF><ARRAY>
   aRow := {}
<ALLARRAY>
   // Element<ARRAYPOS>: <ARRAYNAME>
   AADD(aRow, <ARRAYSAMPLE>)
<ENDARRAY>
   aArray[<BROWSENO>] := {}
   FOR i := 1 TO 55
      AADD(aArray[<BROWSENO>], ACLONE(aRow))
   NEXT
   np[<BROWSENO>] := 1
   oB := TBrowseNew(<BROWSETOP>, <BROWSELEFT>, <BROWSEBOTTOM>, <BROWSERIGHT>)
   oB:goTopBlock := {|| np[<BROWSENO>] := 1 }
   oB:goBottomBlock := {|| np[<BROWSENO>] := LEN(aArray[<BROWSENO>]) }
   oB:skipBlock := {|n| ArrSkip(n, <BROWSENO>) }
<ELSE>
   SELECT <ALIAS>
<ALLRELATIONS>
   <RELINTO>->(DBSETORDER(<RELORDER>))
   DBSETRELATION("<RELINTO>", {|| <RELTO> }, "<RELTO>")
<ENDRELATIONS>
   oB := TBrowseDB(<BROWSETOP>, <BROWSELEFT>, <BROWSEBOTTOM>, <BROWSERIGHT>)
<IF><FILTER>
   oB:skipBlock := {|n| GoNext(n, {|| <FILTER> }) }
   oB:goTopBlock := {|| GoTop({|| <FILTER> }) }
   oB:goBottomBlock := {|| GoBottom({|| <FILTER> }) }
   LOCATE FOR <FILTER>
<ENDIF>
<ENDIF>
   oB:colorSpec := <COLORSPEC>
   oB:colSep := <COLSEP>
   oB:headSep := <HEADSEP>
   oB:footSep := <FOOTSEP>
<ALLCOLUMNS>
<IF><PICTURE>
   oCol := TBColumnNew(<HEADING>, {|| TRANSFORM(<CONTENTS>, "<PICTURE>") })
<ELSE>
   oCol := TBColumnNew(<HEADING>, {|| <CONTENTS> })
<ENDIF>
   oCol:footing := <FOOTING>
   oCol:width := <COLWIDTH>
   oCol:colSep := <COLCOLSEP>
   oCol:headSep := <COLHEADSEP>
   oCol:footSep := <COLFOOTSEP>
   oCol:defColor := <COLCOLOR>
   oCol:colorBlock := {|| <COLORBLOCK> }
<IF><FIELD>
   oCol:cargo := {FIELDWBLOCK("<FIELD>", SELECT("<FLDALIAS>")), SELECT("<FLDALIAS>")}
<ENDIF>
   oB:addColumn(oCol)
<ENDCOLUMNS>
   oB:freeze := <FREEZE>
   cAlias := "<ALIAS>"
   RETURN {oB, <BOXTOP>, <BOXLEFT>, <BOXBOTTOM>, <BOXRIGHT>, <BOXTYPE>, <OUTLINECOLOR>, <INSIDECOLOR>, cAlias}
<ENDBROWSE>
<IF><FILTER>

// Movement that keeps a browse inside the run of records where bCond holds;
// outside the run (no record qualifies) nothing moves and the window is empty.
STATIC FUNCTION GoNext(nAsked, bCond)
   LOCAL nMoved := 0, nDir := IIF(nAsked > 0, 1, -1)
   IF BOF()
      DBGOTO(RECNO())      // a walk to the top can leave BOF set
   ENDIF
   IF nAsked == 0
      DBSKIP(0)
   ENDIF
   IF EOF() .OR. !EVAL(bCond)
      RETURN 0
   ENDIF
   DO WHILE nMoved != nAsked .AND. EVAL(bCond) .AND. !EOF() .AND. !BOF()
      DBSKIP(nDir)
      nMoved += nDir
   ENDDO
   IF EOF()
      DBSKIP(-1)
      nMoved--
   ELSEIF BOF()
      DBGOTO(RECNO())
      nMoved++
   ELSEIF !EVAL(bCond)
      DBSKIP(-nDir)
      nMoved -= nDir
   ENDIF
   RETURN nMoved

STATIC PROCEDURE GoTop(bCond)
   IF EOF() .OR. !EVAL(bCond)
      RETURN
   ENDIF
   DO WHILE EVAL(bCond) .AND. !BOF()
      DBSKIP(-1)
      IF !EVAL(bCond)
         DBSKIP(1)
         EXIT
      ENDIF
   ENDDO
   RETURN

STATIC PROCEDURE GoBottom(bCond)
   IF EOF() .OR. !EVAL(bCond)
      RETURN
   ENDIF
   DO WHILE EVAL(bCond) .AND. !EOF()
      DBSKIP(1)
   ENDDO
   DBSKIP(-1)
   RETURN
<ENDIF>
<IF><ARRAY>

// Row movement of an array window: np[nB] stays within the rows of aArray[nB].
STATIC FUNCTION ArrSkip(nAsked, nB)
   LOCAL nOld
   MEMVAR aArray, np
   nOld := np[nB]
   np[nB] := MAX(1, MIN(LEN(aArray[nB]), np[nB] + nAsked))
   RETURN np[nB] - nOld
<ENDIF>
<IFKEY><EDIT>

// Edits the current cell of a field column in place; the column's cargo holds
// the field's set-get block and the work area the field belongs to.
STATIC PROCEDURE EditCell(oB)
   LOCAL aField := oB:getColumn(oB:colPos):cargo, xValue
   LOCAL GetList := {}
   IF VALTYPE(aField) != "A"
      TONE(125, 0)
      RETURN
   ENDIF
   xValue := EVAL(aField[1])
   @ ROW(), COL() GET xValue
   READ
   IF LASTKEY() != K_ESC .AND. (aField[2])->(RLOCK())
      EVAL(aField[1], xValue)
      (aField[2])->(DBUNLOCK())
   ENDIF
   oB:refreshCurrent()
   RETURN
<ENDIF>
