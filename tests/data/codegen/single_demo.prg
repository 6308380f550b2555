// single_demo.PRG: a browse program generated on March 21, 1994
#include "inkey.ch"

PROCEDURE Main()
   LOCAL cScreen := SAVESCREEN(0, 0, MAXROW(), MAXCOL()), cColor := SETCOLOR()
   LOCAL nRows := MAXROW() + 1, nWin := 1
   MEMVAR aArray, np
   PRIVATE aArray := ARRAY(3), np := AFILL(ARRAY(3), 1)

   SET EXACT ON
   SET SCOREBOARD OFF
   USE CUSTOMER NEW SHARED
   SET INDEX TO CUSTNO, CUSTNAME
   USE ORDERS NEW SHARED
   SET INDEX TO ORDCUST, ORDNO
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
   RETURN

// The relations of window 3, keyed on its own table's fields.
STATIC PROCEDURE Relate3()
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
   DISPBOX( 2,  1, 12, 45, SPACE(9), "W+/B")
   DISPBOX( 2,  1, 12, 45, "ÉÍ»º¼ÍÈº", "W+/B")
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
      CASE nKey == -1
         // F2
         EditCell(oB)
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
   DISPBOX(13,  1, 22, 45, SPACE(9), "W+/G")
   DISPBOX(13,  1, 22, 45, "ÚÄ¿³ÙÄÀ³", "W+/G")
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
      CASE nKey == -1
         // F2
         EditCell(oB)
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
   MEMVAR aArray, np
   IF oB == NIL
      oB := Build3()
   ENDIF
   oB:refreshAll()
   DISPBOX( 2, 48, 22, 78, SPACE(9), "W+/RB")
   DISPBOX( 2, 48, 22, 78, "ÚÄ¿³ÙÄÀ³", "W+/RB")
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
      CASE nKey == -1
         // F2
         EditCell(oB)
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
   oB := TBrowseDB( 3,  2, 11, 44)
   oB:colorSpec := "W+/B,N/W,GR+/B,N/GR"
   oB:colSep := " ³ "
   oB:headSep := "ÄÂÄ"
   oB:footSep := ""
   oCol := TBColumnNew("Cust", {|| CUSTOMER->CUSTNO })
   oCol:cargo := {FIELDWBLOCK("CUSTNO", SELECT("CUSTOMER")), SELECT("CUSTOMER")}
   oB:addColumn(oCol)
   oCol := TBColumnNew("Name", {|| CUSTOMER->NAME })
   oCol:defColor := { 3, 4}
   oCol:cargo := {FIELDWBLOCK("NAME", SELECT("CUSTOMER")), SELECT("CUSTOMER")}
   oB:addColumn(oCol)
   oB:freeze :=  1
   RETURN oB

// The browse of window 2 with its columns.
STATIC FUNCTION Build2()
   LOCAL oB, oCol
   FIELD ORDNO, CUSTNO, ORDDATE, SHIPDATE, SHIPPED, TOTAL IN ORDERS
   MEMVAR aArray, np
   SELECT ORDERS
   oB := TBrowseDB(14,  2, 21, 44)
   oB:skipBlock := {|n| GoNext(n, {|| CUSTNO = 'C00010' }) }
   oB:goTopBlock := {|| GoTop({|| CUSTNO = 'C00010' }) }
   oB:goBottomBlock := {|| GoBottom({|| CUSTNO = 'C00010' }) }
   LOCATE FOR CUSTNO = 'C00010'
   oB:colorSpec := "W+/G,N/W,R/W"
   oB:colSep := " ³ "
   oB:headSep := "ÄÂÄ"
   oB:footSep := "ÄÁÄ"
   oCol := TBColumnNew("Order", {|| ORDERS->ORDNO })
   oCol:cargo := {FIELDWBLOCK("ORDNO", SELECT("ORDERS")), SELECT("ORDERS")}
   oB:addColumn(oCol)
   oCol := TBColumnNew("Date", {|| ORDERS->ORDDATE })
   oCol:cargo := {FIELDWBLOCK("ORDDATE", SELECT("ORDERS")), SELECT("ORDERS")}
   oB:addColumn(oCol)
   oCol := TBColumnNew("Total", {|| TRANSFORM(ORDERS->TOTAL, "999,999.99") })
   oCol:footing := "in C00010"
   oCol:width := 10
   oCol:colSep := " º "
   oCol:colorBlock := {|| { 3, 2} }
   oCol:cargo := {FIELDWBLOCK("TOTAL", SELECT("ORDERS")), SELECT("ORDERS")}
   oB:addColumn(oCol)
   RETURN oB

// The browse of window 3 with its columns.
STATIC FUNCTION Build3()
   LOCAL oB, oCol
   LOCAL aRow, i
   MEMVAR aArray, np
   aRow := {}
   // Element 1: Code
   AADD(aRow, "AB12")
   // Element 2: Qty
   AADD(aRow,          0)
   // Element 3: Due
   AADD(aRow, DATE())
   // Element 4: Paid
   AADD(aRow, .T.)
   aArray[3] := {}
   FOR i := 1 TO 55
      AADD(aArray[3], ACLONE(aRow))
   NEXT
   np[3] := 1
   oB := TBrowseNew( 3, 49, 21, 77)
   oB:goTopBlock := {|| np[3] := 1 }
   oB:goBottomBlock := {|| np[3] := LEN(aArray[3]) }
   oB:skipBlock := {|n| ArrSkip(n, 3) }
   oB:colorSpec := "W+/RB,N/W"
   oB:colSep := " ³ "
   oB:headSep := "ÄÂÄ"
   oB:footSep := ""
   oCol := TBColumnNew("Code", {|| aArray[ 3][np[ 3]][ 1] })
   oCol:width :=  4
   oB:addColumn(oCol)
   oCol := TBColumnNew("Qty", {|| aArray[ 3][np[ 3]][ 2] })
   oB:addColumn(oCol)
   oCol := TBColumnNew("Due", {|| aArray[ 3][np[ 3]][ 3] })
   oB:addColumn(oCol)
   oCol := TBColumnNew("Paid", {|| aArray[ 3][np[ 3]][ 4] })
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
