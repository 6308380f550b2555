// Reads expression texts, one per line, from the file named by the first
// argument, evaluates each under the designer's settings and writes one line per
// expression to standard output: the type letter, a tab and the text form
// (STR() for numbers, DTOC() for dates, .T./.F., NIL, {array N}, {||...}), or
// "error: " and the error's description.
// The macro compiler finds only functions linked into the program.
REQUEST UPPER, LOWER, LTRIM, RTRIM, ALLTRIM, TRIM, SUBSTR, LEFT, RIGHT
REQUEST PADR, PADL, PADC, REPLICATE, SPACE, STUFF, STRTRAN, STR, DTOC, DTOS
REQUEST TRANSFORM, CHR, LEN, AT, RAT, VAL, ASC, INT, ABS, ROUND, MAX, MIN, MOD
REQUEST YEAR, MONTH, DAY, DOW, SQRT, EVAL, DESCEND, CTOD, EMPTY
REQUEST ISALPHA, ISDIGIT, ISUPPER, ISLOWER, FREADSTR

PROCEDURE Main( cFile )
   LOCAL nHandle := FOPEN( cFile ), cBuffer := "", cChunk, nAt

   SET EXACT ON
   SET DATE AMERICAN
   SET CENTURY OFF
   SET EPOCH TO 1900
   SET DECIMALS TO 2

   // Read in blocks and answer each whole line, so a long batch costs time in
   // proportion to its length.
   DO WHILE .T.
      cChunk := FREADSTR( nHandle, 4096 )
      IF LEN( cChunk ) == 0
         EXIT
      ENDIF
      cBuffer += cChunk
      DO WHILE ( nAt := AT( CHR( 10 ), cBuffer ) ) > 0
         OUTSTD( Answer( LEFT( cBuffer, nAt - 1 ) ) + CHR( 10 ) )
         cBuffer := SUBSTR( cBuffer, nAt + 1 )
      ENDDO
   ENDDO
   IF LEN( cBuffer ) > 0
      OUTSTD( Answer( cBuffer ) + CHR( 10 ) )
   ENDIF
   FCLOSE( nHandle )
   RETURN

STATIC FUNCTION Answer( cExpr )
   LOCAL xValue, oErr, bOld := ERRORBLOCK( {| e | BREAK( e ) } )
   LOCAL cOut

   BEGIN SEQUENCE
      xValue := &( cExpr )
      cOut := VALTYPE( xValue ) + CHR( 9 ) + TextOf( xValue )
   RECOVER USING oErr
      cOut := "error: " + IIF( VALTYPE( oErr ) == "O", oErr:description, "break" )
   END SEQUENCE
   ERRORBLOCK( bOld )
   RETURN cOut

STATIC FUNCTION TextOf( xValue )
   LOCAL cType := VALTYPE( xValue )

   DO CASE
   CASE cType == "N"
      RETURN STR( xValue )
   CASE cType == "D"
      RETURN DTOC( xValue )
   CASE cType == "L"
      RETURN IIF( xValue, ".T.", ".F." )
   CASE cType == "A"
      RETURN "{array " + LTRIM( STR( LEN( xValue ) ) ) + "}"
   CASE cType == "B"
      RETURN "{||...}"
   CASE cType == "U"
      RETURN "NIL"
   ENDCASE
   RETURN xValue
