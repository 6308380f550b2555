// multi_chain.PRG: Customers, orders and items
// Generated on March 21, 1994 for 3 browse windows.
#include "inkey.ch"

PROCEDURE Main()
   LOCAL cScreen := SAVESCREEN(0, 0, MAXROW(), MAXCOL()), cColor := SETCOLOR()
   LOCAL aWin := {}, oB, nKey, nCur, lMore := .T., i, nRows := MAXROW() + 1
   MEMVAR aArray, np
   PRIVATE aArray := ARRAY(3), np := AFILL(ARRAY(3), 1)

   SET EXACT ON
   SET SCOREBOARD OFF
   CLEAR SCREEN
   USE CUSTOMER NEW SHARED
   SET INDEX TO CUSTNO
   USE ORDERS NEW SHARED
   SET INDEX TO ORDCUST
   USE ITEMS NEW SHARED
   SET INDEX TO ITEMORD
   // Windows from the bottom-most to the top-most; the top-most starts current.
   AADD(aWin, Build1())
   AADD(aWin, Build2())
   AADD(aWin, Build3())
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
      IF lMore
         FollowParent(aWin, nCur)
      ENDIF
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

// Window 1 of 3: {browse, top, left, bottom, right, frame,
// frame colour, inside colour, alias}
STATIC FUNCTION Build1()
   LOCAL oB, oCol, cAlias := ""
   FIELD CUSTNO, NAME, CITY, STATE, PHONE, SINCE, CREDIT, ACTIVE, NOTES IN CUSTOMER
   MEMVAR aArray, np
   SELECT CUSTOMER
   ORDERS->(DBSETORDER(1))
   DBSETRELATION("ORDERS", {|| CUSTOMER->CUSTNO }, "CUSTOMER->CUSTNO")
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
   cAlias := "CUSTOMER"
   RETURN {oB,  0,  0,  7, 79, "ÚÄ¿³ÙÄÀ³", "W+/B", "W+/B", cAlias}

// Window 2 of 3: {browse, top, left, bottom, right, frame,
// frame colour, inside colour, alias}
STATIC FUNCTION Build2()
   LOCAL oB, oCol, cAlias := ""
   FIELD ORDNO, CUSTNO, ORDDATE, SHIPDATE, SHIPPED, TOTAL IN ORDERS
   MEMVAR aArray, np
   SELECT ORDERS
   ITEMS->(DBSETORDER(1))
   DBSETRELATION("ITEMS", {|| ORDERS->ORDNO }, "ORDERS->ORDNO")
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
   cAlias := "ORDERS"
   RETURN {oB,  8,  0, 15, 79, "ÚÄ¿³ÙÄÀ³", "W+/G", "W+/G", cAlias}

// Window 3 of 3: {browse, top, left, bottom, right, frame,
// frame colour, inside colour, alias}
STATIC FUNCTION Build3()
   LOCAL oB, oCol, cAlias := ""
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
   cAlias := "ITEMS"
   RETURN {oB, 16,  0, 23, 79, "ÚÄ¿³ÙÄÀ³", "W+/RB", "W+/RB", cAlias}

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
