#!/usr/bin/python3
# dbf_dump.py read T.DBF: prints each record as deleted-flag and fields, tab-separated.
# dbf_dump.py write T.DBF: writes a dBASE III table with a memo from fixed rows.
import sys
import dbf

def show(v):
    if v is None:
        return ''
    if isinstance(v, bool):
        return 'T' if v else 'F'
    if hasattr(v, 'strftime'):
        return v.strftime('%Y%m%d')
    if isinstance(v, float):
        return '%.2f' % v
    return str(v).rstrip()

mode, path = sys.argv[1], sys.argv[2]
if mode == 'read':
    t = dbf.Table(path)
    t.open(dbf.READ_ONLY)
    for r in t:
        print('\t'.join(['*' if dbf.is_deleted(r) else ' '] + [show(v) for v in r]))
    t.close()
else:
    t = dbf.Table(path, 'NAME C(12); AMOUNT N(8,2); BORN D; OK L; NOTE M', dbf_type='db3')
    t.open(dbf.READ_WRITE)
    import datetime
    t.append(('Ann', 12.5, datetime.date(1999, 12, 31), True, 'first memo'))
    t.append(('Bob', -3.25, None, False, 'x' * 700))
    t.append(('Cy', 0, datetime.date(2024, 2, 29), None, ''))
    dbf.delete(t[1])
    t.close()
