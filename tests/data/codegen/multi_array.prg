// ARRAYBRO.PRG: Order lines
// Generated on March 21, 1994 for 1 browse windows.
#include "inkey.ch"

PROCEDURE Main()
   LOCAL cScreen := SAVESCREEN(0, 0, MAXROW(), MAXCOL()), cColor := SETCOLOR()
   LOCAL aWin := {}, oB, nKey, nCur, lMore := .T., i, nRows := MAXROW() + 1
   MEMVAR aArray, np
   PRIVATE aArray := ARRAY(1), np := AFILL(ARRAY(1), 1)

   SET EXACT ON
   SET SCOREBOARD OFF
   CLEAR SCREEN
   // Windows from the bottom-most to the top-most; the top-most starts current.
   AADD(aWin, Build1())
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
      CASE nKey == 5
         // Up-arrow
         oB:up()
      CASE nKey == 24
         // Down-arrow
         oB:down()
      CASE nKey == 1
         // Home
         oB:home()
      CASE nKey == 6
         // End
         oB:end()
      CASE nKey == 19
         // Left
         oB:left()
      CASE nKey == 4
         // Right
         oB:right()
      CASE nKey == 18
         // PgUp
         oB:pageUp()
      CASE nKey == 3
         // PgDn
         oB:pageDown()
      CASE nKey == 29
         // Ctrl-Home
         oB:panHome()
      CASE nKey == 23
         // Ctrl-End
         oB:panEnd()
      CASE nKey == 31
         // Ctrl-PgUp
         oB:goTop()
      CASE nKey == 30
         // Ctrl-PgDn
         oB:goBottom()
      CASE nKey == 26
         // Ctrl-Left
         oB:panLeft()
      CASE nKey == 2
         // Ctrl-Right
         oB:panRight()
      CASE nKey == 13
         // Enter
         EditCell(oB)
      CASE nKey == 27
         // Esc
         lMore := .F.
      ENDCASE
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

// Window 1 of 1: {browse, top, left, bottom, right, frame,
// frame colour, inside colour, alias}
STATIC FUNCTION Build1()
   LOCAL oB, oCol, cAlias := ""
   LOCAL aRow, i
   MEMVAR aArray, np
   aRow := {}
   // Element 1: Code
   AADD(aRow, "AB12")
   // Element 2: Qty
   AADD(aRow,         12.5)
   // Element 3: Due
   AADD(aRow, DATE())
   // Element 4: Paid
   AADD(aRow, .T.)
   aArray[1] := {}
   FOR i := 1 TO 55
      AADD(aArray[1], ACLONE(aRow))
   NEXT
   np[1] := 1
   oB := TBrowseNew( 6,  3, 19, 59)
   oB:goTopBlock := {|| np[1] := 1 }
   oB:goBottomBlock := {|| np[1] := LEN(aArray[1]) }
   oB:skipBlock := {|n| ArrSkip(n, 1) }
   oB:colorSpec := "W+/BG,N/W"
   oB:colSep := " ³ "
   oB:headSep := "ÄÂÄ"
   oB:footSep := ""
   oCol := TBColumnNew("Code", {|| aArray[ 1][np[ 1]][ 1] })
   oCol:width :=  4
   oB:addColumn(oCol)
   oCol := TBColumnNew("Qty", {|| aArray[ 1][np[ 1]][ 2] })
   oB:addColumn(oCol)
   oCol := TBColumnNew("Due", {|| aArray[ 1][np[ 1]][ 3] })
   oB:addColumn(oCol)
   oCol := TBColumnNew("Paid", {|| aArray[ 1][np[ 1]][ 4] })
   oB:addColumn(oCol)
   RETURN {oB,  5,  2, 20, 60, "ÚÄ¿³ÙÄÀ³", "W+/BG", "W+/BG", cAlias}

// Row movement of an array window: np[nB] stays within the rows of aArray[nB].
STATIC FUNCTION ArrSkip(nAsked, nB)
   LOCAL nOld
   MEMVAR aArray, np
   nOld := np[nB]
   np[nB] := MAX(1, MIN(LEN(aArray[nB]), np[nB] + nAsked))
   RETURN np[nB] - nOld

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
