// The runtime's side of the side-by-side benchmark, the same operations as
// table_ops on the same files:
//   runtime_ops OP TABLE INDEX EXCLUSIVE|SHARED
//   runtime_ops list TABLE [INDEX]     the records as kvdb list writes them
// Prints the answer, a tab and the seconds SECONDS() measured (to the
// millisecond; a run across midnight is counted on from there).
PROCEDURE Main( cOp, cTable, cIndex, cMode )
   LOCAL nStart := SECONDS(), cAnswer

   SET EXACT ON
   SET DATE AMERICAN
   IF cOp == "list"
      ListTable( cTable, cIndex )
      RETURN
   ENDIF
   // Opened as table_ops opens it: read-only, except to build an index.
   DO CASE
   CASE cMode == "shared" .AND. cOp == "build"
      USE ( cTable ) SHARED NEW
   CASE cMode == "shared"
      USE ( cTable ) SHARED READONLY NEW
   CASE cOp == "build"
      USE ( cTable ) EXCLUSIVE NEW
   OTHERWISE
      USE ( cTable ) EXCLUSIVE READONLY NEW
   ENDCASE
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
      cAnswer := FilteredRuns()
   ENDCASE
   CLOSE ALL
   OUTSTD( cAnswer + CHR( 9 ) + LTRIM( STR( Elapsed( nStart ), 10, 3 ) ) + CHR( 10 ) )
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

// 100 runs of 1,000 records: a SEEK of a 5-character prefix, then skipping
// while the key starts with it.
STATIC FUNCTION FilteredRuns()
   LOCAL i, cPrefix, n := 0, nSum := 0
   FOR i := 1 TO 100
      cPrefix := "K0" + STRZERO( i * 7 % 1000, 3 )
      DBSEEK( cPrefix )
      DO WHILE ! EOF() .AND. LEFT( FIELD->KEY, 5 ) == cPrefix
         n++
         nSum += RECNO()
         SKIP
      ENDDO
   NEXT
   RETURN LTRIM( STR( n ) ) + " " + LTRIM( STR( nSum ) )

STATIC FUNCTION Elapsed( nStart )
   LOCAL n := SECONDS() - nStart
   RETURN IIF( n < 0, n + 86400, n )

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
