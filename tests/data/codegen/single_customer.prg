// single_customer.PRG: a browse program generated on March 21, 1994
#include "inkey.ch"

PROCEDURE Main()
   LOCAL cScreen := SAVESCREEN(0, 0, MAXROW(), MAXCOL()), cColor := SETCOLOR()
   LOCAL nRows := MAXROW() + 1
   PRIVATE aArray := ARRAY(1), np := AFILL(ARRAY(1), 1)

   SET EXACT ON
   SET SCOREBOARD OFF
   USE CUSTOMER NEW SHARED
   SET INDEX TO CUSTNO
   Browse1()
   CLOSE DATABASES
   IF MAXROW() + 1 != nRows
      SETMODE(nRows, 80)
   ENDIF
   SETCOLOR(cColor)
   RESTSCREEN(0, 0, MAXROW(), MAXCOL(), cScreen)
   RETURN

// Window 1 of 1
STATIC PROCEDURE Browse1()
   LOCAL oB, oCol, nKey, lMore := .T., aRow, i
   MEMVAR aArray, np
   SELECT CUSTOMER
   oB := TBrowseDB( 6,  3, 19, 59)
   oB:colorSpec := "W+/BG,N/W"
   oB:colSep := " ³ "
   oB:headSep := "ÄÂÄ"
   oB:footSep := ""
   oCol := TBColumnNew("CUSTNO", {|| CUSTOMER->CUSTNO })
   oCol:cargo := {FIELDWBLOCK("CUSTNO", SELECT("CUSTOMER")), SELECT("CUSTOMER")}
   oB:addColumn(oCol)
   oCol := TBColumnNew("Customer;Name", {|| CUSTOMER->NAME })
   oCol:cargo := {FIELDWBLOCK("NAME", SELECT("CUSTOMER")), SELECT("CUSTOMER")}
   oB:addColumn(oCol)
   oCol := TBColumnNew("Credit", {|| TRANSFORM(CUSTOMER->CREDIT, "@E 999,999.99") })
   oCol:cargo := {FIELDWBLOCK("CREDIT", SELECT("CUSTOMER")), SELECT("CUSTOMER")}
   oB:addColumn(oCol)
   oCol := TBColumnNew("NOTES", {|| "<memo>" })
   oB:addColumn(oCol)

   DISPBOX( 5,  2, 20, 60, SPACE(9), "W+/BG")
   DISPBOX( 5,  2, 20, 60, "ÚÄ¿³ÙÄÀ³", "W+/BG")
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
      ENDCASE
   ENDDO
   RETURN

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
