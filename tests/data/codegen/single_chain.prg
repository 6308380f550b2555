// single_chain.PRG: a browse program generated on March 21, 1994
#include "inkey.ch"

PROCEDURE Main()
   LOCAL cScreen := SAVESCREEN(0, 0, MAXROW(), MAXCOL()), cColor := SETCOLOR()
   LOCAL nRows := MAXROW() + 1, nWin := 1
   MEMVAR aArray, np
   PRIVATE aArray := ARRAY(3), np := AFILL(ARRAY(3), 1)

   SET EXACT ON
   SET SCOREBOARD OFF
   USE CUSTOMER NEW SHARED
   SET INDEX TO CUSTNO
   USE ORDERS NEW SHARED
   SET INDEX TO ORDCUST
   USE ITEMS NEW SHARED
   SET INDEX TO ITEMORD
   // Relations: related tables follow the record of their parent.
   Relate1()
   Relate2()
   Relate3()
   // One window at a time, from the bottom-most up: Tab goes on to the next
   // window, the quit key ends the program.
   DO WHILE nWin > 0
      DO CASE
      CASE nWin == 1
         nWin := Browse1()
      CASE nWin == 2
         nWin := Browse2()
      CASE nWin == 3
         nWin := Browse3()
      ENDCASE
   ENDDO
   CLOSE DATABASES
   IF MAXROW() + 1 != nRows
      SETMODE(nRows, 80)
   ENDIF
   SETCOLOR(cColor)
   RESTSCREEN(0, 0, MAXROW(), MAXCOL(), cScreen)
   RETURN

// The relations of window 1, keyed on its own table's fields.
STATIC PROCEDURE Relate1()
   FIELD CUSTNO, NAME, CITY, STATE, PHONE, SINCE, CREDIT, ACTIVE, NOTES IN CUSTOMER
   ORDERS->(DBSETORDER(1))
   CUSTOMER->(DBSETRELATION("ORDERS", {|| CUSTOMER->CUSTNO }, "CUSTOMER->CUSTNO"))
   RETURN

// The relations of window 2, keyed on its own table's fields.
STATIC PROCEDURE Relate2()
   FIELD ORDNO, CUSTNO, ORDDATE, SHIPDATE, SHIPPED, TOTAL IN ORDERS
   ITEMS->(DBSETORDER(1))
   ORDERS->(DBSETRELATION("ITEMS", {|| ORDERS->ORDNO }, "ORDERS->ORDNO"))
   RETURN

// The relations of window 3, keyed on its own table's fields.
STATIC PROCEDURE Relate3()
   FIELD ORDNO, LINENO, PARTNO, QTY, PRICE IN ITEMS
   RETURN

// Window 1 of 3; answers the window to show next, 0 for none.
// Its browse is built on the first visit and kept, with its place, for the next.
STATIC FUNCTION Browse1()
   STATIC oB
   LOCAL nKey, lMore := .T., nNext := 0
   FIELD CUSTNO, NAME, CITY, STATE, PHONE, SINCE, CREDIT, ACTIVE, NOTES IN CUSTOMER
   MEMVAR aArray, np
   IF oB == NIL
      oB := Build1()
   ENDIF
   SELECT CUSTOMER
   oB:refreshAll()
   DISPBOX( 0,  0,  7, 79, SPACE(9), "W+/B")
   DISPBOX( 0,  0,  7, 79, "ÚÄ¿³ÙÄÀ³", "W+/B")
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
         nNext := 1 % 3 + 1
         lMore := .F.
      ENDCASE
   ENDDO
   oB:deHilite()
   RETURN nNext

// Window 2 of 3; answers the window to show next, 0 for none.
// Its browse is built on the first visit and kept, with its place, for the next.
STATIC FUNCTION Browse2()
   STATIC oB
   LOCAL nKey, lMore := .T., nNext := 0
   FIELD ORDNO, CUSTNO, ORDDATE, SHIPDATE, SHIPPED, TOTAL IN ORDERS
   MEMVAR aArray, np
   IF oB == NIL
      oB := Build2()
   ENDIF
   SELECT ORDERS
   oB:refreshAll()
   DISPBOX( 8,  0, 15, 79, SPACE(9), "W+/G")
   DISPBOX( 8,  0, 15, 79, "ÚÄ¿³ÙÄÀ³", "W+/G")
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
         nNext := 2 % 3 + 1
         lMore := .F.
      ENDCASE
   ENDDO
   oB:deHilite()
   RETURN nNext

// Window 3 of 3; answers the window to show next, 0 for none.
// Its browse is built on the first visit and kept, with its place, for the next.
STATIC FUNCTION Browse3()
   STATIC oB
   LOCAL nKey, lMore := .T., nNext := 0
   FIELD ORDNO, LINENO, PARTNO, QTY, PRICE IN ITEMS
   MEMVAR aArray, np
   IF oB == NIL
      oB := Build3()
   ENDIF
   SELECT ITEMS
   oB:refreshAll()
   DISPBOX(16,  0, 23, 79, SPACE(9), "W+/RB")
   DISPBOX(16,  0, 23, 79, "ÚÄ¿³ÙÄÀ³", "W+/RB")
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
         nNext := 3 % 3 + 1
         lMore := .F.
      ENDCASE
   ENDDO
   oB:deHilite()
   RETURN nNext

// The browse of window 1 with its columns.
STATIC FUNCTION Build1()
   LOCAL oB, oCol
   FIELD CUSTNO, NAME, CITY, STATE, PHONE, SINCE, CREDIT, ACTIVE, NOTES IN CUSTOMER
   MEMVAR aArray, np
   SELECT CUSTOMER
   oB := TBrowseDB( 1,  1,  6, 78)
   oB:colorSpec := "W+/B,N/W"
   oB:colSep := " ³ "
   oB:headSep := "ÄÂÄ"
   oB:footSep := ""
   oCol := TBColumnNew("CUSTNO", {|| CUSTOMER->CUSTNO })
   oCol:cargo := {FIELDWBLOCK("CUSTNO", SELECT("CUSTOMER")), SELECT("CUSTOMER")}
   oB:addColumn(oCol)
   oCol := TBColumnNew("NAME", {|| CUSTOMER->NAME })
   oCol:cargo := {FIELDWBLOCK("NAME", SELECT("CUSTOMER")), SELECT("CUSTOMER")}
   oB:addColumn(oCol)
   RETURN oB

// The browse of window 2 with its columns.
STATIC FUNCTION Build2()
   LOCAL oB, oCol
   FIELD ORDNO, CUSTNO, ORDDATE, SHIPDATE, SHIPPED, TOTAL IN ORDERS
   MEMVAR aArray, np
   SELECT ORDERS
   oB := TBrowseDB( 9,  1, 14, 78)
   oB:skipBlock := {|n| GoNext(n, {|| CUSTNO = CUSTOMER->CUSTNO }) }
   oB:goTopBlock := {|| GoTop({|| CUSTNO = CUSTOMER->CUSTNO }) }
   oB:goBottomBlock := {|| GoBottom({|| CUSTNO = CUSTOMER->CUSTNO }) }
   LOCATE FOR CUSTNO = CUSTOMER->CUSTNO
   oB:colorSpec := "W+/G,N/W"
   oB:colSep := " ³ "
   oB:headSep := "ÄÂÄ"
   oB:footSep := ""
   oCol := TBColumnNew("ORDNO", {|| ORDERS->ORDNO })
   oCol:cargo := {FIELDWBLOCK("ORDNO", SELECT("ORDERS")), SELECT("ORDERS")}
   oB:addColumn(oCol)
   oCol := TBColumnNew("CUSTNO", {|| ORDERS->CUSTNO })
   oCol:cargo := {FIELDWBLOCK("CUSTNO", SELECT("ORDERS")), SELECT("ORDERS")}
   oB:addColumn(oCol)
   oCol := TBColumnNew("TOTAL", {|| ORDERS->TOTAL })
   oCol:cargo := {FIELDWBLOCK("TOTAL", SELECT("ORDERS")), SELECT("ORDERS")}
   oB:addColumn(oCol)
   RETURN oB

// The browse of window 3 with its columns.
STATIC FUNCTION Build3()
   LOCAL oB, oCol
   FIELD ORDNO, LINENO, PARTNO, QTY, PRICE IN ITEMS
   MEMVAR aArray, np
   SELECT ITEMS
   oB := TBrowseDB(17,  1, 22, 78)
   oB:skipBlock := {|n| GoNext(n, {|| ORDNO = ORDERS->ORDNO }) }
   oB:goTopBlock := {|| GoTop({|| ORDNO = ORDERS->ORDNO }) }
   oB:goBottomBlock := {|| GoBottom({|| ORDNO = ORDERS->ORDNO }) }
   LOCATE FOR ORDNO = ORDERS->ORDNO
   oB:colorSpec := "W+/RB,N/W"
   oB:colSep := " ³ "
   oB:headSep := "ÄÂÄ"
   oB:footSep := ""
   oCol := TBColumnNew("ORDNO", {|| ITEMS->ORDNO })
   oCol:cargo := {FIELDWBLOCK("ORDNO", SELECT("ITEMS")), SELECT("ITEMS")}
   oB:addColumn(oCol)
   oCol := TBColumnNew("LINENO", {|| ITEMS->LINENO })
   oCol:cargo := {FIELDWBLOCK("LINENO", SELECT("ITEMS")), SELECT("ITEMS")}
   oB:addColumn(oCol)
   oCol := TBColumnNew("PARTNO", {|| ITEMS->PARTNO })
   oCol:cargo := {FIELDWBLOCK("PARTNO", SELECT("ITEMS")), SELECT("ITEMS")}
   oB:addColumn(oCol)
   oCol := TBColumnNew("QTY", {|| ITEMS->QTY })
   oCol:cargo := {FIELDWBLOCK("QTY", SELECT("ITEMS")), SELECT("ITEMS")}
   oB:addColumn(oCol)
   RETURN oB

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
