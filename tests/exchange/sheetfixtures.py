#!/usr/bin/python3
"""Spreadsheet files made, and read, by independent tools for the sheet tests.

  sheetfixtures.py xlsx OUT        a workbook written by openpyxl
  sheetfixtures.py prices-xlsx OUT a supplier's price list written by openpyxl
  sheetfixtures.py supplier-xlsx OUT a supplier's sheet as it arrives: a title, a third column, a footnote
  sheetfixtures.py supplier-ods OUT  the same sheet written by odfpy
  sheetfixtures.py weekly-xlsx OUT WEEK  a supplier's weekly sheet (an old and a new price; WEEK 1, 2:
                                   one title row more and new prices, 3: the new price's header renamed)
  sheetfixtures.py unit-price-xlsx OUT WEEK  a supplier's weekly sheet whose price is its "Birim Fiyat",
                                   the second number column (WEEK 2, 3: two rows more above the header;
                                   3: "Birim Fiyat" renamed "Net Fiyat"; 4: the sheet of week 2 after a
                                   cover sheet, "Kapak")
  sheetfixtures.py two-sheets OUT  a workbook of two price lists, "Geçen Hafta" and "Bu Hafta"
  sheetfixtures.py ods OUT         a spreadsheet written by odfpy
  sheetfixtures.py read-xlsx IN    the first sheet as read by openpyxl, as JSON
  sheetfixtures.py read-csv IN     a CSV file as read by Python's csv module, as JSON
  sheetfixtures.py read-ods IN     the first sheet as read by odfpy, as JSON
  sheetfixtures.py bomb-xlsx OUT   a small file whose sheet unpacks to 200 MB
  sheetfixtures.py rows-xlsx OUT N a sheet of N rows, written directly
  sheetfixtures.py padded-xlsx OUT three cells in a sheet of 110 MB of XML
  sheetfixtures.py far-xlsx OUT N  N rows with one cell each in column AMJ (1024)
  sheetfixtures.py zip OUT NAME=FILE...  a zip of the given parts, as given
  sheetfixtures.py zip-stored OUT NAME=FILE...  the same, the parts stored unpacked

JSON cells: [kind, value] with kind "n" (a number), "s" (a text) or null.
"""
import datetime
import json
import sys
import zipfile


def make_xlsx(out):
    import openpyxl
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Fiyatlar"
    ws.append(["Yem adı", "Fiyat", "Tarih"])
    ws.append(["MISIR", 6.75, datetime.date(2026, 12, 7)])
    ws.append(["Arpa (İç Anadolu)", 5, datetime.datetime(2026, 12, 7, 8, 30), 12.5])
    ws["C3"].number_format = "[$-41F]dd.mm.yyyy hh:mm"
    ws["D3"].number_format = '#,##0.00" TL";[Red]-#,##0.00" TL"'
    ws.append(["ıslak küspe  iki boşluk", -0.125, "metin"])
    ws["E6"] = 1234567.891
    ws["B7"] = "=SUM(B2:B3)"
    ws["A8"] = True
    other = wb.create_sheet("Analiz")
    other.append(["Yem", "HP", "ME"])
    other.append(["SOYA KÜSPESİ", 44.5, 2230])
    wb.save(out)


def make_prices(out):
    import openpyxl
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.append(["Yem adı", "Fiyat (TL/kg)"])
    ws.append(["MISIR", 6.75])
    ws.append(["Arpa (İç Anadolu)", 1234.5])
    ws.append(["ıslak küspe", 5])
    wb.save(out)


SUPPLIER_ROWS = [
    ["Anadolu Yem Hammaddeleri A.Ş."],
    ["Fiyat Listesi - 07.12.2026"],
    [],
    ["Ürün Adı", "Fiyat (TL/kg)", "Açıklama"],
    ["Mısir", 11.25, "Ukrayna menşeli"],
    ["Soya Küspesi %48", 22.4, "dökme"],
    ["Keten Tohumu", 7.5],
    [],
    ["* Fiyatlara KDV dahil değildir."],
]


def make_supplier(out):
    import openpyxl
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Liste"
    for row in SUPPLIER_ROWS:
        ws.append(row)
    ws.merge_cells("A1:C1")
    wb.save(out)


def add_ods_cells(r, row):
    """The values of `row` as cells of the .ods row `r`: texts as strings,
    numbers as floats."""
    from odf.table import TableCell
    from odf.text import P
    for v in row:
        if isinstance(v, str):
            c = TableCell(valuetype="string")
            c.addElement(P(text=v))
        else:
            c = TableCell(valuetype="float", value=v)
            c.addElement(P(text=str(v)))
        r.addElement(c)


def make_supplier_ods(out):
    from odf.opendocument import OpenDocumentSpreadsheet
    from odf.table import Table, TableRow, TableCell
    doc = OpenDocumentSpreadsheet()
    t = Table(name="Liste")
    for row in SUPPLIER_ROWS:
        r = TableRow()
        add_ods_cells(r, row)
        if not row:
            r.addElement(TableCell())
        t.addElement(r)
    doc.spreadsheet.addElement(t)
    doc.save(out)


def make_weekly(out, week):
    """A supplier's weekly sheet as its office saves it: the old and the new
    price side by side (the guess takes the old one), a footnote."""
    import openpyxl
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Hafta %d" % week
    ws.append(["Akyem Yem Hammaddeleri Ltd. Şti."])
    ws.append(["Haftalık Fiyat Listesi"])
    if week >= 2:
        ws.append(["Geçerlilik: 14.12.2026 - 20.12.2026"])
    ws.append([])
    new = "Güncel Fiyat" if week == 3 else "Yeni Fiyat"
    ws.append(["Ürün", "Eski Fiyat", new, "Not"])
    ws.append(["", "TL/kg", "TL/kg", ""])
    prices = {1: [("MISIR", 12.0, 13.5), ("ARPA", 9.0, 9.75)],
              2: [("MISIR", 13.5, 14.25), ("ARPA", 9.75, 10.1)],
              3: [("MISIR", 14.25, 14.75), ("ARPA", 10.1, 10.4)]}[week]
    for name, old, price in prices:
        ws.append([name, old, price, "dökme"])
    ws.append([])
    ws.append(["* Fiyatlara KDV dahil değildir."])
    wb.save(out)


def make_unit_price(out, week):
    """Akyem's weekly sheet: a running number, the name, the list price and
    the unit price (the one to take), a note; a title, the units under the
    header, a footnote. From the second week two rows more stand above the
    header; in the third the unit price's header is renamed."""
    import openpyxl
    wb = openpyxl.Workbook()
    ws = wb.active
    if week == 4:
        ws.title = "Kapak"
        ws.append(["Akyem Yem Hammaddeleri Ltd. Şti."])
        ws.append(["Fiyatlar ikinci sayfadadır."])
        ws = wb.create_sheet()
    ws.title = "Fiyat Listesi"
    ws.append(["Akyem Yem Hammaddeleri Ltd. Şti."])
    ws.append(["Haftalık Fiyat Listesi"])
    if week >= 2:
        ws.append(["Geçerlilik: 14.12.2026 - 20.12.2026"])
        ws.append(["Teslim: fabrikada, dökme"])
    ws.append([])
    ws.append(["Sıra", "Ürün Adı", "Liste Fiyatı", "Net Fiyat" if week == 3 else "Birim Fiyat", "Not"])
    ws.append(["", "", "TL/kg", "TL/kg", ""])
    ws.append([1, "Sarı Mısır", 15.25, 14.5, "dökme"])
    ws.append([2, "Soya küspesi", 23, 21, "çuval"])
    ws.append([])
    ws.append(["* Fiyatlara KDV dahil değildir."])
    wb.save(out)


# A price list whose rows 3 and 5 the file hides (ARPA, YULAF); ARPA's price
# typed as text with its currency.
HIDDEN_ROWS = [["Yem", "Fiyat"], ["MISIR", 11.5], ["ARPA", "9,25 ₺"], ["BUĞDAY", 8], ["YULAF", 7.5]]


def make_hidden_xlsx(out):
    import openpyxl
    wb = openpyxl.Workbook()
    ws = wb.active
    for row in HIDDEN_ROWS:
        ws.append(row)
    ws.row_dimensions[3].hidden = True
    ws.row_dimensions[5].hidden = True
    wb.save(out)


def make_hidden_ods(out):
    from odf.opendocument import OpenDocumentSpreadsheet
    from odf.table import Table, TableRow
    doc = OpenDocumentSpreadsheet()
    t = Table(name="Liste")
    for i, row in enumerate(HIDDEN_ROWS):
        r = TableRow(visibility={2: "collapse", 4: "filter"}.get(i, "visible"))
        add_ods_cells(r, row)
        t.addElement(r)
    doc.spreadsheet.addElement(t)
    doc.save(out)


def make_two_sheets(out):
    import openpyxl
    wb = openpyxl.Workbook()
    last = wb.active
    last.title = "Geçen Hafta"
    last.append(["Yem adı", "Fiyat"])
    last.append(["MISIR", 11.75])
    this = wb.create_sheet("Bu Hafta")
    this.append(["Yem adı", "Fiyat"])
    this.append(["MISIR", 13.25])
    wb.save(out)


def make_ods(out):
    from odf.opendocument import OpenDocumentSpreadsheet
    from odf.table import Table, TableRow, TableCell
    from odf.text import P
    from odf import teletype
    doc = OpenDocumentSpreadsheet()

    def text_cell(s):
        c = TableCell(valuetype="string")
        p = P()
        teletype.addTextToElement(p, s)
        c.addElement(p)
        return c

    def number_cell(v, repeat=1):
        c = TableCell(valuetype="float", value=v, numbercolumnsrepeated=repeat)
        c.addElement(P(text=str(v)))
        return c

    t = Table(name="Fiyatlar")
    r = TableRow()
    r.addElement(text_cell("Yem adı"))
    r.addElement(text_cell("Fiyat"))
    t.addElement(r)
    r = TableRow()
    r.addElement(text_cell("MISIR"))
    r.addElement(number_cell(6.75))
    d = TableCell(valuetype="date", datevalue="2026-12-07")
    d.addElement(P(text="07.12.2026"))
    r.addElement(d)
    t.addElement(r)
    r = TableRow()
    r.addElement(text_cell("ıslak   küspe\tİÇ"))
    r.addElement(TableCell(numbercolumnsrepeated=2))
    r.addElement(number_cell(2, repeat=3))
    t.addElement(r)
    r = TableRow(numberrowsrepeated=2)
    r.addElement(text_cell("aynı"))
    t.addElement(r)
    t.addElement(TableRow(numberrowsrepeated=1048570))
    doc.spreadsheet.addElement(t)
    t2 = Table(name="Analiz")
    r = TableRow()
    r.addElement(text_cell("SOYA KÜSPESİ"))
    r.addElement(number_cell(44.5))
    t2.addElement(r)
    doc.spreadsheet.addElement(t2)
    doc.save(out)


def read_xlsx(path):
    import openpyxl
    ws = openpyxl.load_workbook(path).worksheets[0]
    rows = []
    for row in ws.iter_rows(values_only=True):
        rows.append([cell_json(v) for v in row])
    return {"name": ws.title, "rows": rows}


def read_ods(path):
    from odf.opendocument import load
    from odf.table import Table, TableRow, TableCell
    from odf.namespaces import TABLENS, OFFICENS
    from odf import teletype
    doc = load(path)
    table = doc.spreadsheet.getElementsByType(Table)[0]
    rows = []
    for row in table.getElementsByType(TableRow):
        cells = []
        for cell in row.getElementsByType(TableCell):
            repeat = int(cell.attributes.get((TABLENS, "number-columns-repeated"), 1))
            kind = cell.attributes.get((OFFICENS, "value-type"))
            if kind == "float":
                value = ["n", float(cell.attributes[(OFFICENS, "value")])]
            elif kind == "string":
                value = ["s", "\n".join(teletype.extractText(p) for p in cell.childNodes)]
            else:
                value = [None, None]
            cells.extend([value] * repeat)
        rows.append(cells)
    return {"name": table.getAttribute("name"), "rows": rows}


def cell_json(v):
    if v is None:
        return [None, None]
    if isinstance(v, bool):
        return ["b", v]
    if isinstance(v, (int, float)):
        return ["n", v]
    if isinstance(v, (datetime.date, datetime.datetime)):
        return ["d", v.isoformat()]
    return ["s", v]


def xlsx_parts(sheet_xml_writer):
    """The parts of a one-sheet workbook; the sheet's XML comes from a writer."""
    return {
        "[Content_Types].xml": '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>',
        "_rels/.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>',
        "xl/workbook.xml": '<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
        'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>',
        "xl/_rels/workbook.xml.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>',
        "xl/worksheets/sheet1.xml": sheet_xml_writer,
    }


def write_zip(out, parts, method=zipfile.ZIP_DEFLATED):
    with zipfile.ZipFile(out, "w", method) as z:
        for name, data in parts.items():
            if callable(data):
                with z.open(name, "w", force_zip64=True) as f:
                    data(f)
            else:
                z.writestr(name, data)


def bomb_sheet(f):
    f.write(b'<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>')
    chunk = b" " * (1 << 20)
    for _ in range(200):
        f.write(chunk)
    f.write(b"</sheetData></worksheet>")


def padded_sheet(f):
    """Three cells in 110 MB of XML: white space between the rows, in items
    of 1 MB each."""
    f.write(b'<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>')
    chunk = b" " * (1 << 20)
    for i in range(1, 111):
        f.write(b'<row r="%d">' % i)
        if i in (1, 55, 110):
            f.write(b'<c r="B%d"><v>%d</v></c>' % (i, i))
        f.write(chunk)
        f.write(b"</row>")
    f.write(b"</sheetData></worksheet>")


def far_sheet(n):
    """n rows, each with one cell in the last column of a sheet (AMJ = 1024)."""
    def write(f):
        f.write(b'<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>')
        for i in range(1, n + 1):
            f.write(b'<row r="%d"><c r="AMJ%d"><v>%d</v></c></row>' % (i, i, i))
        f.write(b"</sheetData></worksheet>")
    return write


def rows_sheet(n):
    def write(f):
        f.write(b'<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>')
        for i in range(1, n + 1):
            f.write(b'<row r="%d"><c r="A%d"><v>%d</v></c></row>' % (i, i, i))
        f.write(b"</sheetData></worksheet>")
    return write


def main():
    cmd, out = sys.argv[1], sys.argv[2]
    if cmd == "xlsx":
        make_xlsx(out)
    elif cmd == "prices-xlsx":
        make_prices(out)
    elif cmd == "supplier-xlsx":
        make_supplier(out)
    elif cmd == "supplier-ods":
        make_supplier_ods(out)
    elif cmd == "hidden-xlsx":
        make_hidden_xlsx(out)
    elif cmd == "hidden-ods":
        make_hidden_ods(out)
    elif cmd == "weekly-xlsx":
        make_weekly(out, int(sys.argv[3]))
    elif cmd == "unit-price-xlsx":
        make_unit_price(out, int(sys.argv[3]))
    elif cmd == "two-sheets":
        make_two_sheets(out)
    elif cmd == "ods":
        make_ods(out)
    elif cmd == "read-xlsx":
        print(json.dumps(read_xlsx(out), ensure_ascii=False))
    elif cmd == "read-csv":
        import csv
        with open(out, newline="", encoding="utf-8") as f:
            print(json.dumps(list(csv.reader(f, strict=True)), ensure_ascii=False))
    elif cmd == "read-ods":
        print(json.dumps(read_ods(out), ensure_ascii=False))
    elif cmd == "bomb-xlsx":
        write_zip(out, xlsx_parts(bomb_sheet))
    elif cmd == "padded-xlsx":
        write_zip(out, xlsx_parts(padded_sheet))
    elif cmd == "far-xlsx":
        write_zip(out, xlsx_parts(far_sheet(int(sys.argv[3]))))
    elif cmd == "rows-xlsx":
        write_zip(out, xlsx_parts(rows_sheet(int(sys.argv[3]))))
    elif cmd in ("zip", "zip-stored"):
        parts = {}
        for arg in sys.argv[3:]:
            name, path = arg.split("=", 1)
            with open(path, "rb") as f:
                parts[name] = f.read()
        write_zip(out, parts, zipfile.ZIP_STORED if cmd == "zip-stored" else zipfile.ZIP_DEFLATED)
    else:
        sys.exit("unknown command " + cmd)


if __name__ == "__main__":
    main()
