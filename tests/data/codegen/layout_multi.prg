// LAYOUT.PRG: Boxes, frames and colours
// Generated on March 21, 1994 for 2 browse windows.
#include "inkey.ch"

PROCEDURE Main()
   LOCAL cScreen := SAVESCREEN(0, 0, MAXROW(), MAXCOL()), cColor := SETCOLOR()
   LOCAL aWin := {}, oB, nKey, nCur, lMore := .T., i, nRows := MAXROW() + 1
   MEMVAR aArray, np
   PRIVATE aArray := ARRAY(2), np := AFILL(ARRAY(2), 1)

   SET EXACT ON
   SET SCOREBOARD OFF
   CLEAR SCREEN
   USE CUST NEW SHARED
   SET INDEX TO CUSTNAME
   USE ORDERS NEW SHARED
   SET INDEX TO ORDNO
   // Windows from the bottom-most to the top-most; the top-most starts current.
   AADD(aWin, Build1())
   AADD(aWin, Build2())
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
      CASE nKey == K_TAB
         oB:deHilite()
         nCur := IIF(nCur == LEN(aWin), 1, nCur + 1)
         DrawWindow(aWin[nCur], .T.)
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

// Window 1 of 2: {browse, top, left, bottom, right, frame,
// frame colour, inside colour, alias}
STATIC FUNCTION Build1()
   LOCAL oB, oCol, cAlias := ""
   FIELD ORDNO, ITEM IN ORDERS
   MEMVAR aArray, np
   SELECT ORDERS
   oB := TBrowseDB(11, 23, 23, 77)
   oB:colorSpec := "W+/G,N/W,R+/GR,N/BG"
   oB:colSep := " ³ "
   oB:headSep := "ÄÂÄ"
   oB:footSep := ""
   oCol := TBColumnNew("ORDNO", {|| ORDNO })
   oCol:cargo := {FIELDWBLOCK("ORDNO", SELECT("ORDERS")), SELECT("ORDERS")}
   oB:addColumn(oCol)
   oCol := TBColumnNew("ITEM", {|| ITEM })
   oCol:defColor := { 3, 4}
   oCol:cargo := {FIELDWBLOCK("ITEM", SELECT("ORDERS")), SELECT("ORDERS")}
   oB:addColumn(oCol)
   cAlias := "ORDERS"
   RETURN {oB,  9, 21, 24, 79, "        ", "W+/G", "W+/BG", cAlias}

// Window 2 of 2: {browse, top, left, bottom, right, frame,
// frame colour, inside colour, alias}
STATIC FUNCTION Build2()
   LOCAL oB, oCol, cAlias := ""
   FIELD NAME, CITY, AMOUNT, ACTIVE IN CUST
   MEMVAR aArray, np
   SELECT CUST
   oB := TBrowseDB( 1,  1, 10, 47)
   oB:colorSpec := "W+/BG,N/W,GR+/B"
   oB:colSep := " ³ "
   oB:headSep := "ÄÂÄ"
   oB:footSep := ""
   oCol := TBColumnNew("NAME", {|| NAME })
   oCol:colorBlock := {|| { 3, 2} }
   oCol:cargo := {FIELDWBLOCK("NAME", SELECT("CUST")), SELECT("CUST")}
   oB:addColumn(oCol)
   oCol := TBColumnNew("CITY", {|| CITY })
   oCol:cargo := {FIELDWBLOCK("CITY", SELECT("CUST")), SELECT("CUST")}
   oB:addColumn(oCol)
   oCol := TBColumnNew("AMOUNT", {|| AMOUNT })
   oCol:cargo := {FIELDWBLOCK("AMOUNT", SELECT("CUST")), SELECT("CUST")}
   oB:addColumn(oCol)
   oCol := TBColumnNew("ACTIVE", {|| ACTIVE })
   oCol:cargo := {FIELDWBLOCK("ACTIVE", SELECT("CUST")), SELECT("CUST")}
   oB:addColumn(oCol)
   cAlias := "CUST"
   RETURN {oB,  0,  0, 11, 48, "ÉÍ»º¼ÍÈº", "W+/BG", "W+/BG", cAlias}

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
