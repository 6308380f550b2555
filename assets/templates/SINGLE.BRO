// <FILENAME>: a browse program generated on <DATE>
$BROWSE oB
$EDIT EditCell(oB)
$QUIT lMore := .F.
#include "inkey.ch"

PROCEDURE Main()
   LOCAL cScreen := SAVESCREEN(0, 0, MAXROW(), MAXCOL()), cColor := SETCOLOR()
   LOCAL nRows := MAXROW() + 1, nWin := 1
   MEMVAR aArray, np
   PRIVATE aArray := ARRAY(<BROWSECNT>), np := AFILL(ARRAY(<BROWSECNT>), 1)

   SETMODE(<MAXROW>, 80)
   SET EXACT ON
   SET SCOREBOARD OFF
<ALLDBF>
   USE <DBF> NEW SHARED
   SET INDEX TO <NTX>
<ENDDBF>
<IF><RELATION>
   // Relations: related tables follow the record of their parent.
<ALLBROWSE>
   Relate<BROWSENUM>()
<ENDBROWSE>
<ENDIF>
   // One window at a time, from the bottom-most up: Tab goes on to the next
   // window, the quit key ends the program.
   DO WHILE nWin > 0
      DO CASE
<ALLBROWSE>
      CASE nWin == <BROWSENUM>
         nWin := Browse<BROWSENUM>()
<ENDBROWSE>
      ENDCASE
   ENDDO
   CLOSE DATABASES
   IF MAXROW() + 1 != nRows
      SETMODE(nRows, 80)
   ENDIF
   SETCOLOR(cColor)
   RESTSCREEN(0, 0, MAXROW(), MAXCOL(), cScreen)
   RETURN
<IF><RELATION>
<ALLBROWSE>

// The relations of window <BROWSENUM>, keyed on its own table's fields.
STATIC PROCEDURE Relate<BROWSENUM>()
   FIELD <FIELDS> IN <ALIAS>
<ALLRELATIONS>
   <RELINTO>->(DBSETORDER(<RELORDER>))
   <ALIAS>->(DBSETRELATION("<RELINTO>", {|| <RELTO> }, "<RELTO>"))
<ENDRELATIONS>
   RETURN
<ENDBROWSE>
<ENDIF>
<ALLBROWSE>

// Window <BROWSENUM> of <BROWSECNT>; answers the window to show next, 0 for none.
// Its browse is built on the first visit and kept, with its place, for the next.
STATIC FUNCTION Browse<BROWSENUM>()
   STATIC oB
   LOCAL nKey, lMore := .T., nNext := 0
   FIELD <FIELDS> IN <ALIAS>
   MEMVAR aArray, np
   IF oB == NIL
      oB := Build<BROWSENUM>()
   ENDIF
<IF><ARRAY>
<ELSE>
   SELECT <ALIAS>
<ENDIF>
   oB:refreshAll()
   DISPBOX(<BOXTOP>, <BOXLEFT>, <BOXBOTTOM>, <BOXRIGHT>, SPACE(9), <INSIDECOLOR>)
   DISPBOX(<BOXTOP>, <BOXLEFT>, <BOXBOTTOM>, <BOXRIGHT>, <BOXTYPE>, <OUTLINECOLOR>)
   DO WHILE lMore
      DO WHILE !oB:stabilize() .AND. NEXTKEY() == 0
      ENDDO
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
         nNext := <BROWSENUM> % <BROWSECNT> + 1
         lMore := .F.
<ENDIF>
      ENDCASE
   ENDDO
   oB:deHilite()
   RETURN nNext
<ENDBROWSE>
<ALLBROWSE>

// The browse of window <BROWSENUM> with its columns.
STATIC FUNCTION Build<BROWSENUM>()
   LOCAL oB, oCol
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
   RETURN oB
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
