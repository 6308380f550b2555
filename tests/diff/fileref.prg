// The reference side of the file comparison, on the runtime's own table driver:
//   fileref make STRUCT DATA TABLE KEYS   makes TABLE from a structure (one field
//                                         a line: name, type, length, decimals)
//                                         and records (a deleted mark, then the
//                                         fields, tab-separated, memos escaped),
//                                         then one index per line of KEYS
//                                         ("FILE.NTX<TAB>key expression")
//   fileref list TABLE [INDEX]            lists the records as kvdb list does
//   fileref seek TABLE INDEX KEYS         seeks every line of KEYS: "recno<TAB>found"
//                                         or "recno<TAB>not found"
REQUEST DBFNTX, DBFDBT
REQUEST UPPER, LOWER, SUBSTR, LEFT, RIGHT, STR, DTOS, TRIM, PADR, DESCEND

PROCEDURE Main( cVerb, cA, cB, cC, cD )
   SET EXACT ON
   SET DATE AMERICAN
   SET EPOCH TO 1900
   SET DELETED OFF
   DO CASE
   CASE cVerb == "make"
      MakeTable( cA, cB, cC, cD )
   CASE cVerb == "list"
      ListTable( cA, cB )
   CASE cVerb == "seek"
      SeekKeys( cA, cB, cC )
   ENDCASE
   RETURN

STATIC FUNCTION Lines( cFile )
   LOCAL cText := MEMOREAD( cFile ), aLines := {}, nAt
   DO WHILE LEN( cText ) > 0
      nAt := AT( CHR( 10 ), cText )
      IF nAt == 0
         AADD( aLines, cText )
         EXIT
      ENDIF
      AADD( aLines, LEFT( cText, nAt - 1 ) )
      cText := SUBSTR( cText, nAt + 1 )
   ENDDO
   RETURN aLines

STATIC FUNCTION Cells( cLine )
   LOCAL aCells := {}, nAt
   DO WHILE .T.
      nAt := AT( CHR( 9 ), cLine )
      IF nAt == 0
         AADD( aCells, cLine )
         EXIT
      ENDIF
      AADD( aCells, LEFT( cLine, nAt - 1 ) )
      cLine := SUBSTR( cLine, nAt + 1 )
   ENDDO
   RETURN aCells

STATIC FUNCTION Unescape( c )
   LOCAL cOut := "", i := 1, ch
   DO WHILE i <= LEN( c )
      ch := SUBSTR( c, i, 1 )
      IF ch == "\" .AND. i < LEN( c )
         i++
         ch := SUBSTR( c, i, 1 )
         ch := IIF( ch == "n", CHR( 10 ), IIF( ch == "r", CHR( 13 ), IIF( ch == "t", CHR( 9 ), ch ) ) )
      ENDIF
      cOut += ch
      i++
   ENDDO
   RETURN cOut

STATIC FUNCTION Escape( c )
   LOCAL cOut := "", i, ch
   FOR i := 1 TO LEN( c )
      ch := SUBSTR( c, i, 1 )
      DO CASE
      CASE ch == "\"
         cOut += "\\"
      CASE ch == CHR( 9 )
         cOut += "\t"
      CASE ch == CHR( 13 )
         cOut += "\r"
      CASE ch == CHR( 10 )
         cOut += "\n"
      OTHERWISE
         cOut += ch
      ENDCASE
   NEXT
   RETURN cOut

STATIC PROCEDURE MakeTable( cStruct, cData, cTable, cKeys )
   LOCAL aStruct := {}, aLine, aRow, i, xValue, aKey
   FOR EACH aLine IN Lines( cStruct )
      aRow := Cells( aLine )
      AADD( aStruct, { aRow[ 1 ], aRow[ 2 ], VAL( aRow[ 3 ] ), VAL( aRow[ 4 ] ) } )
   NEXT
   DBCREATE( cTable, aStruct, "DBFNTX" )
   USE ( cTable ) EXCLUSIVE NEW
   FOR EACH aLine IN Lines( cData )
      aRow := Cells( aLine )
      APPEND BLANK
      FOR i := 1 TO LEN( aStruct )
         IF LEN( aRow[ i + 1 ] ) == 0
            LOOP
         ENDIF
         DO CASE
         CASE aStruct[ i, 2 ] == "N"
            xValue := VAL( aRow[ i + 1 ] )
         CASE aStruct[ i, 2 ] == "D"
            xValue := STOD( aRow[ i + 1 ] )
         CASE aStruct[ i, 2 ] == "L"
            xValue := aRow[ i + 1 ] == "T"
         CASE aStruct[ i, 2 ] == "M"
            xValue := Unescape( aRow[ i + 1 ] )
         OTHERWISE
            xValue := aRow[ i + 1 ]
         ENDCASE
         FIELDPUT( i, xValue )
      NEXT
      IF aRow[ 1 ] == "*"
         DELETE
      ENDIF
   NEXT
   FOR EACH aLine IN Lines( cKeys )
      aKey := Cells( aLine )
      INDEX ON &( aKey[ 2 ] ) TO ( aKey[ 1 ] )
   NEXT
   CLOSE ALL
   RETURN

STATIC FUNCTION FieldText( i )
   LOCAL xValue := FIELDGET( i ), cType := FIELDTYPE( i )
   DO CASE
   CASE cType == "N"
      RETURN STR( xValue, FIELDLEN( i ), FIELDDEC( i ) )
   CASE cType == "D"
      RETURN DTOS( xValue )
   CASE cType == "L"
      RETURN IIF( xValue, "T", "F" )
   CASE cType == "M"
      RETURN Escape( xValue )
   ENDCASE
   RETURN xValue

STATIC PROCEDURE ListTable( cTable, cIndex )
   LOCAL cLine, i
   USE ( cTable ) SHARED READONLY NEW
   IF ! EMPTY( cIndex )
      SET INDEX TO ( cIndex )
   ENDIF
   GO TOP
   DO WHILE ! EOF()
      cLine := LTRIM( STR( RECNO() ) ) + CHR( 9 ) + IIF( DELETED(), "*", " " )
      FOR i := 1 TO FCOUNT()
         cLine += CHR( 9 ) + FieldText( i )
      NEXT
      OUTSTD( cLine + CHR( 10 ) )
      SKIP
   ENDDO
   CLOSE ALL
   RETURN

STATIC PROCEDURE SeekKeys( cTable, cIndex, cKeys )
   LOCAL cKey, xProbe, xKey, lFound
   USE ( cTable ) SHARED READONLY NEW
   SET INDEX TO ( cIndex )
   GO LASTREC() + 1
   xProbe := &( INDEXKEY( 0 ) )
   FOR EACH cKey IN Lines( cKeys )
      DO CASE
      CASE VALTYPE( xProbe ) == "N"
         xKey := VAL( cKey )
      CASE VALTYPE( xProbe ) == "D"
         xKey := STOD( cKey )
      CASE VALTYPE( xProbe ) == "L"
         xKey := LEFT( cKey, 1 ) $ "TtYy"
      OTHERWISE
         xKey := cKey
      ENDCASE
      lFound := DBSEEK( xKey )
      OUTSTD( LTRIM( STR( RECNO() ) ) + CHR( 9 ) + IIF( lFound, "found", "not found" ) + CHR( 10 ) )
   NEXT
   CLOSE ALL
   RETURN
