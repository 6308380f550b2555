// The runtime's side of the side-by-side benchmark, the same operations as
// table_ops on the same files:
//   runtime_ops OP TABLE INDEX EXCLUSIVE|SHARED
//   runtime_ops list TABLE [INDEX]     the records as kvdb list writes them
// Prints the answer, a tab and the seconds SECONDS() measured.
PROCEDURE Main( cOp, cTable, cIndex, cMode )
   LOCAL nStart := SECONDS(), cAnswer

   SET EXACT ON
   SET DATE AMERICAN
   IF cOp == "list"
      ListTable( cTable, cIndex )
      RETURN
   ENDIF
   IF cMode == "shared"
      USE ( cTable ) SHARED NEW
   ELSE
      USE ( cTable ) EXCLUSIVE NEW
   ENDIF
   IF cOp != "build" .AND. cOp != "scan"
      SET INDEX TO ( cIndex )
   ENDIF
   DO CASE
   CASE cOp == "build"
      INDEX ON FIELD->KEY TO ( cIndex )
      cAnswer := LTRIM( STR( LASTREC() ) )
   CASE cOp == "skip"
      cAnswer := SkipAll()
   CASE cOp == "seek"
      cAnswer := SeekMany()
   CASE cOp == "scan"
      cAnswer := ScanNone()
   OTHERWISE
      cAnswer := FilteredRun()
   ENDCASE
   CLOSE ALL
   OUTSTD( cAnswer + CHR( 9 ) + LTRIM( STR( SECONDS() - nStart, 10, 3 ) ) + CHR( 10 ) )
   RETURN

STATIC FUNCTION SkipAll()
   LOCAL n := 0
   GO TOP
   DO WHILE ! EOF()
      n++
      SKIP
   ENDDO
   RETURN LTRIM( STR( n ) )

STATIC FUNCTION SeekMany()
   LOCAL i, nFound := 0, nSum := 0
   FOR i := 1 TO 100000
      IF DBSEEK( "K" + STRZERO( i * 7919 % 1000000, 7 ) )
         nFound++
      ENDIF
      nSum += RECNO()
   NEXT
   RETURN LTRIM( STR( nFound ) ) + " " + LTRIM( STR( nSum ) )

STATIC FUNCTION ScanNone()
   LOCAL n := 0
   GO TOP
   DO WHILE ! EOF()
      IF FIELD->AMOUNT < 0
         n++
      ENDIF
      SKIP
   ENDDO
   RETURN LTRIM( STR( n ) )

STATIC FUNCTION FilteredRun()
   LOCAL n := 0, nSum := 0
   DBSEEK( "K0123" )
   DO WHILE ! EOF() .AND. LEFT( FIELD->KEY, 5 ) == "K0123"
      n++
      nSum += RECNO()
      SKIP
   ENDDO
   RETURN LTRIM( STR( n ) ) + " " + LTRIM( STR( nSum ) )

STATIC PROCEDURE ListTable( cTable, cIndex )
   USE ( cTable ) SHARED READONLY NEW
   IF ! EMPTY( cIndex )
      SET INDEX TO ( cIndex )
   ENDIF
   GO TOP
   DO WHILE ! EOF()
      OUTSTD( LTRIM( STR( RECNO() ) ) + CHR( 9 ) + IIF( DELETED(), "*", " " ) + CHR( 9 ) + ;
              FIELD->KEY + CHR( 9 ) + FIELD->NAME + CHR( 9 ) + STR( FIELD->AMOUNT, 12, 2 ) + CHR( 10 ) )
      SKIP
   ENDDO
   CLOSE ALL
   RETURN
