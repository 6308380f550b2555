// LAYOUT.PRG: a browse program generated on March 21, 1994
#include "inkey.ch"

PROCEDURE Main()
   LOCAL cScreen := SAVESCREEN(0, 0, MAXROW(), MAXCOL()), cColor := SETCOLOR()
   LOCAL nRows := MAXROW() + 1, nWin := 1
   MEMVAR aArray, np
   PRIVATE aArray := ARRAY(2), np := AFILL(ARRAY(2), 1)

   SET EXACT ON
   SET SCOREBOARD OFF
   USE CUST NEW SHARED
   SET INDEX TO CUSTNAME
   USE ORDERS NEW SHARED
   SET INDEX TO ORDNO
   // One window at a time, from the bottom-most up: Tab goes on to the next
   // window, the quit key ends the program.
   DO WHILE nWin > 0
      DO CASE
      CASE nWin == 1
         nWin := Browse1()
      CASE nWin == 2
         nWin := Browse2()
      ENDCASE
   ENDDO
   CLOSE DATABASES
   IF MAXROW() + 1 != nRows
      SETMODE(nRows, 80)
   ENDIF
   SETCOLOR(cColor)
   RESTSCREEN(0, 0, MAXROW(), MAXCOL(), cScreen)
   RETURN

// Window 1 of 2; answers the window to show next, 0 for none.
// Its browse is built on the first visit and kept, with its place, for the next.
STATIC FUNCTION Browse1()
   STATIC oB
   LOCAL nKey, lMore := .T., nNext := 0
   FIELD ORDNO, ITEM IN ORDERS
   MEMVAR aArray, np
   IF oB == NIL
      oB := Build1()
   ENDIF
   SELECT ORDERS
   oB:refreshAll()
   DISPBOX( 9, 21, 24, 79, SPACE(9), "W+/BG")
   DISPBOX( 9, 21, 24, 79, "        ", "W+/G")
   DO WHILE lMore
      DO WHILE !oB:stabilize() .AND. NEXTKEY() == 0
      ENDDO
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
         nNext := 1 % 2 + 1
         lMore := .F.
      ENDCASE
   ENDDO
   oB:deHilite()
   RETURN nNext

// Window 2 of 2; answers the window to show next, 0 for none.
// Its browse is built on the first visit and kept, with its place, for the next.
STATIC FUNCTION Browse2()
   STATIC oB
   LOCAL nKey, lMore := .T., nNext := 0
   FIELD NAME, CITY, AMOUNT, ACTIVE IN CUST
   MEMVAR aArray, np
   IF oB == NIL
      oB := Build2()
   ENDIF
   SELECT CUST
   oB:refreshAll()
   DISPBOX( 0,  0, 11, 48, SPACE(9), "W+/BG")
   DISPBOX( 0,  0, 11, 48, "ÉÍ»º¼ÍÈº", "W+/BG")
   DO WHILE lMore
      DO WHILE !oB:stabilize() .AND. NEXTKEY() == 0
      ENDDO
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
         nNext := 2 % 2 + 1
         lMore := .F.
      ENDCASE
   ENDDO
   oB:deHilite()
   RETURN nNext

// The browse of window 1 with its columns.
STATIC FUNCTION Build1()
   LOCAL oB, oCol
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
   RETURN oB

// The browse of window 2 with its columns.
STATIC FUNCTION Build2()
   LOCAL oB, oCol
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
   RETURN oB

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
