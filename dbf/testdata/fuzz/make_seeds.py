#!/usr/bin/python3
"""Writes the seed corpus of the fuzz targets into the folders beside this
file, one folder per target. The seeds are the kinds of file the engine
meets: every format with memos, tables that python3-dbf writes, and damaged
headers. Run it with the built dbftool when the input formats of the targets
change:

    /usr/bin/python3 dbf/testdata/fuzz/make_seeds.py build/tools/dbftool
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile

import dbf  # python3-dbf

HERE = os.path.dirname(os.path.abspath(__file__))
CSV = 'NAZEV,CENA,DATUM,OK,POZN\nPšenice ozimá,12.5,2024-02-29,T,"dva řádky\npoznámky"\nJečmen,-0.1,,F,\n'


def write(target, name, data):
    folder = os.path.join(HERE, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)


def read(path):
    if not os.path.exists(path):
        return b''
    with open(path, 'rb') as f:
        return f.read()


def engine_tables(tool, work):
    """(name, table bytes, memo bytes) of tables the engine writes."""
    tables = []
    for level in ['3', '4', '5', '7', 'vfp']:
        path = os.path.join(work, 'e%s.dbf' % level)
        subprocess.run([tool, 'create', path, '--level', level, 'NAZEV:ftString:20', 'CENA:ftFloat',
                        'DATUM:ftDate', 'OK:ftBoolean', 'POZN:ftMemo'], check=True)
        subprocess.run([tool, 'append', path], input=CSV.encode(), check=True)
        memo = read(path[:-4] + '.dbt') or read(path[:-4] + '.fpt')
        tables.append(('engine_%s' % level, read(path), memo))
    return tables


def python_tables(work):
    tables = []
    for kind in ['db3', 'fp', 'vfp']:
        path = os.path.join(work, 'p%s.dbf' % kind)
        field_list = 'NAZEV C(12); CENA N(8,2); DATUM D; OK L; POZN M'
        if kind == 'vfp':
            field_list = 'NAZEV C(10) NULL; KS I NULL; CENA B; MENA Y; KDY T NULL; POZN M NULL; DATUM D; OK L'
        t = dbf.Table(path, field_list, dbf_type=kind, codepage='cp1250')
        t.open(dbf.READ_WRITE)
        if kind == 'vfp':
            import datetime, decimal
            t.append(('Žluť', 5, 3.25, decimal.Decimal('12.3456'), datetime.datetime(2024, 2, 29, 13, 45, 30),
                      'dlouhý text', datetime.date(2024, 1, 2), True))
            t.append((dbf.Null, dbf.Null, 0.0, decimal.Decimal('0'), dbf.Null, dbf.Null, None, None))
        else:
            t.append(('Český', 12.5, dbf.Date(2024, 3, 7), True, 'první poznámka'))
            t.append(('smazany', 1, None, False, ''))
            dbf.delete(t[1])
        t.close()
        tables.append(('python_%s' % kind, read(path), read(path[:-4] + '.dbt') or read(path[:-4] + '.fpt')))
    return tables


def damaged(table):
    """Damaged variants of a table: cut short, wrong lengths, crypted, unknown version."""
    cut_header = table[:40]
    long_header = table[:8] + struct.pack('<H', 0xFFF0) + table[10:]
    no_record_length = table[:10] + b'\0\0' + table[12:]
    crypted = table[:15] + b'\x01' + table[16:]
    unknown = b'\x07' + table[1:]
    many_records = table[:4] + struct.pack('<I', 0x7FFFFFFF) + table[8:]
    return [('cut_header', cut_header), ('long_header', long_header), ('no_record_length', no_record_length),
            ('crypted', crypted), ('unknown_version', unknown), ('many_records', many_records)]


def open_seed(table, memo):
    table = table[:0xFFFF]
    return struct.pack('>H', len(table)) + table + memo


def vfp_seed(fields, records):
    """The vfp_table_fuzz input: field count, (letter index, length, decimals, flags) per field, records."""
    letters = 'CVQNFDLIBYTMGW0'
    data = bytes([len(fields) - 1])
    for letter, length, decimals, flags in fields:
        data += bytes([letters.index(letter), length - 1, decimals, flags])
    return data + b''.join(records)


def main():
    tool = os.path.abspath(sys.argv[1])
    for target in ['dbf_open_fuzz', 'memo_fuzz', 'vfp_table_fuzz', 'expr_eval_fuzz']:
        shutil.rmtree(os.path.join(HERE, target), ignore_errors=True)
    work = tempfile.mkdtemp()
    try:
        tables = engine_tables(tool, work) + python_tables(work)
    finally:
        shutil.rmtree(work)

    for name, table, memo in tables:
        write('dbf_open_fuzz', name, open_seed(table, memo))
    for name, table in damaged(tables[1][1]):
        write('dbf_open_fuzz', name, open_seed(table, tables[1][2]))

    # memo_fuzz: the format (0 dBASE III, 1 dBASE IV, 2 dBASE 7, 3 Visual
    # FoxPro), two block numbers, the memo file.
    memos = {0: tables[0][2], 1: tables[1][2], 2: tables[3][2], 3: tables[4][2]}
    for index, memo in memos.items():
        write('memo_fuzz', 'format%d' % index, bytes([index, 1, 2]) + memo)
        write('memo_fuzz', 'format%d_past_end' % index, bytes([index, 200, 0]) + memo)
        write('memo_fuzz', 'format%d_cut' % index, bytes([index, 1, 1]) + memo[:520])
    write('memo_fuzz', 'foxpro_block_size_0', bytes([3, 1, 0]) + b'\0' * 512)

    # vfp_table_fuzz: null bits, a varchar of each length kind, every binary form.
    write('vfp_table_fuzz', 'varchar_nullable',
          vfp_seed([('V', 6, 0, 2), ('Q', 4, 0, 4), ('I', 4, 0, 0x0C), ('0', 1, 0, 5)],
                   [b' abc  \x03\x01\x02 \x02\x0A\0\0\0\x05', b' xyzuvwwxyz\x0F\0\0\0\x02']))
    write('vfp_table_fuzz', 'binary_forms',
          vfp_seed([('I', 4, 0, 2), ('B', 8, 2, 2), ('Y', 8, 4, 0), ('T', 8, 0, 0), ('M', 4, 0, 0), ('0', 1, 0, 5)],
                   [b' \x05\0\0\0' + struct.pack('<d', 3.25) + struct.pack('<q', 123456) +
                    struct.pack('<ii', 2460370, 49530000) + b'\x08\0\0\0\x00',
                    b' ' + b'\0' * 32 + b'\x03']))
    write('vfp_table_fuzz', 'text_forms',
          vfp_seed([('C', 5, 0, 0), ('N', 6, 2, 2), ('D', 8, 0, 0), ('L', 1, 0, 2), ('0', 1, 0, 5)],
                   [b' abc    1.50 20240229T\x00', b'*     ????????  ?\x0C']))

    expressions = ["NAZEV='Osivo*'", 'NC>=10.5 AND OK', 'STRTOINT(NAZEV)>100', 'NC/POCET>4',
                   "UPPER(COPY(NAZEV,1,3))='OSI'", "DATUM>'1.1.2024' OR KDY<DATUM", 'NOT (INULL=NULL)',
                   "FIELD('NC')+TRUNC(NC)*ROUND(2.5)", "POS('p',NAZEV)<>0 XOR CAS>0", 'NC>', '((NC)']
    for index, expression in enumerate(expressions):
        write('expr_eval_fuzz', 'e%02d' % index, bytes([index % 4]) + expression.encode('cp1250'))


if __name__ == '__main__':
    main()
