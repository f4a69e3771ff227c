# Makes the import fixtures here: catalog-1251.csv (Windows-1251 events), catalog-expected.tsv (the truth),
# and with LibreOffice catalog.xlsx, catalog.ods (its CSV import of that file) and two-sheets.xlsx.
# Run: /usr/bin/python3 tests/files/data/make_catalog.py  (without soffice it writes only the two text files).
"""The CSV and the TSV come out byte for byte the same on every run (a fixed
LCG, no clock). The workbooks are LibreOffice's own output of the CSV import
(and, for two-sheets.xlsx, of a flat ODS written here), so only their
timestamps change between runs; after converting, the script converts them
back to CSV with LibreOffice and checks every date, time and magnitude against
catalog-expected.tsv."""
import datetime
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROWS = 161
FIRST_DAY = datetime.date(2012, 1, 7)
HEADER = "№;Дата;Время;Магнитуда;Глубина, км;Район"
SHEET = "Каталог"

# Some places hold the separator or a double quote, so their fields are quoted.
PLACES = [
    "Камчатка",
    "Курильские о-ва",
    "Байкал",
    "Алтай; Чуя",
    "Сахалин",
    "Командорские о-ва",
    "Приморье",
    "Северный Кавказ",
    "Якутия, хр. Черского",
    "Тува",
    'вулкан "Шивелуч"',
    "Магадан",
    '"Ключевская сопка"; Камчатка',
    "Чукотка",
    "Охотское море",
    "Иркутская обл.; Слюдянка",
]

# The CSV import of LibreOffice: separator ';' (59), text delimiter '"' (34),
# character set Windows-1251 (34), data from line 1, columns 1 standard,
# 2 date D/M/Y (4), 3..6 standard, Russian number and date reading (1049),
# quoted fields not forced to text, times read as times.
IN_FILTER = "CSV:59,34,34,1,1/1/2/4/3/1/4/1/5/1/6/1,1049,false,true"
# Back to CSV for the check: ',' and '"', UTF-8 (76), cells in their standard
# form (dates with four-digit years) rather than as shown.
OUT_FILTER = "csv:Text - txt - csv (StarCalc):44,34,76,1,,1049,false,true,false"

# A fresh LibreOffice profile set to Russian, as a Russian user's office would
# be, so the workbooks do not depend on the locale of the machine making them.
PROFILE_SETTINGS = """<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" \
xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooSetupSystemLocale" oor:op="fuse"><value>ru-RU</value></prop></item>
</oor:items>
"""


class Lcg:
    """The 32-bit LCG of Numerical Recipes; draws use the high 16 bits."""

    def __init__(self, seed):
        self.state = seed

    def below(self, n):
        self.state = (1664525 * self.state + 1013904223) % 2**32
        return (self.state >> 16) % n


def events():
    """Yields (number, date, seconds of the day, magnitude text with a dot,
    depth tenths, place) for every row."""
    # This seed puts an event on 29.02.2016.
    lcg = Lcg(20120126)
    day = FIRST_DAY
    for number in range(1, ROWS + 1):
        if number > 1:
            day += datetime.timedelta(days=1 + lcg.below(40))
        seconds = lcg.below(86400)
        # One or two decimals, never a whole number or a trailing zero, so the
        # expected text is also the shortest form of the value as a double.
        while True:
            if lcg.below(10) < 7:
                tenths = 16 + lcg.below(59 - 16 + 1)
                if tenths % 10:
                    magnitude = "%d.%d" % divmod(tenths, 10)
                    break
            else:
                hundredths = 160 + lcg.below(590 - 160 + 1)
                if hundredths % 10:
                    magnitude = "%d.%02d" % divmod(hundredths, 100)
                    break
        depth = 5 + lcg.below(1500 - 5 + 1)
        yield number, day, seconds, magnitude, depth, PLACES[lcg.below(len(PLACES))]


def csv_field(text):
    if any(c in text for c in ';"\r\n'):
        return '"' + text.replace('"', '""') + '"'
    return text


def clock(seconds):
    return "%02d:%02d:%02d" % (seconds // 3600, seconds // 60 % 60, seconds % 60)


def write_text_files():
    lines = [HEADER]
    expected = []
    for number, day, seconds, magnitude, depth, place in events():
        lines.append(";".join([
            str(number), day.strftime("%d.%m.%Y"), clock(seconds), magnitude.replace(".", ","),
            "%d,%d" % divmod(depth, 10), csv_field(place)]))
        expected.append("%s %s\t%s" % (day.isoformat(), clock(seconds), magnitude))
    with open(os.path.join(HERE, "catalog-1251.csv"), "wb") as out:
        out.write(("\r\n".join(lines) + "\r\n").encode("cp1251"))
    with open(os.path.join(HERE, "catalog-expected.tsv"), "wb") as out:
        out.write(("\n".join(expected) + "\n").encode("utf-8"))
    return expected


TWO_SHEETS_FODS = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:automatic-styles>
  <number:date-style style:name="N1">
   <number:day number:style="long"/><number:text>.</number:text>
   <number:month number:style="long"/><number:text>.</number:text>
   <number:year number:style="long"/>
  </number:date-style>
  <style:style style:name="ce1" style:family="table-cell" style:parent-style-name="Default" style:data-style-name="N1"/>
 </office:automatic-styles>
 <office:body>
  <office:spreadsheet>
   <table:table table:name="Примечания">
    <table:table-row>
     <table:table-cell office:value-type="string"><text:p>Данные на втором листе, даты по дням.</text:p></table:table-cell>
    </table:table-row>
   </table:table>
   <table:table table:name="Данные">
    <table:table-row>
     <table:table-cell office:value-type="string"><text:p>Дата</text:p></table:table-cell>
     <table:table-cell office:value-type="string"><text:p>Значение</text:p></table:table-cell>
    </table:table-row>
{rows}
   </table:table>
  </office:spreadsheet>
 </office:body>
</office:document>
"""

TWO_SHEETS_ROWS = [(datetime.date(2020, 3, 2), "4.5"), (datetime.date(2020, 3, 9), "12.25"),
                   (datetime.date(2020, 4, 1), "7")]


def two_sheets_fods():
    rows = []
    for day, value in TWO_SHEETS_ROWS:
        rows.append(
            '    <table:table-row>\n'
            '     <table:table-cell table:style-name="ce1" office:value-type="date" office:date-value="%s">'
            '<text:p>%s</text:p></table:table-cell>\n'
            '     <table:table-cell office:value-type="float" office:value="%s"><text:p>%s</text:p></table:table-cell>\n'
            '    </table:table-row>' % (day.isoformat(), day.strftime("%d.%m.%Y"), value, value.replace(".", ",")))
    return TWO_SHEETS_FODS.replace("{rows}", "\n".join(rows))


def soffice(soffice_path, profile, args, cwd):
    command = [soffice_path, "-env:UserInstallation=file://" + profile, "--headless", "--norestore"] + args
    print("+ " + " ".join(command))
    subprocess.run(command, cwd=cwd, check=True, stdout=subprocess.DEVNULL)


def write_workbooks(soffice_path, expected):
    with tempfile.TemporaryDirectory() as work:
        profile = os.path.join(work, "profile")
        os.makedirs(os.path.join(profile, "user"))
        with open(os.path.join(profile, "user", "registrymodifications.xcu"), "w", encoding="utf-8") as out:
            out.write(PROFILE_SETTINGS)
        # The CSV import names the sheet after the file, so the file is named as the sheet should be.
        source = os.path.join(work, SHEET + ".csv")
        shutil.copyfile(os.path.join(HERE, "catalog-1251.csv"), source)
        for kind, filter_name in (("xlsx", "Calc MS Excel 2007 XML"), ("ods", "calc8")):
            soffice(soffice_path, profile, ["--infilter=" + IN_FILTER, "--convert-to", kind + ":" + filter_name,
                                            "--outdir", work, source], work)
            shutil.move(os.path.join(work, SHEET + "." + kind), os.path.join(HERE, "catalog." + kind))
        with open(os.path.join(work, "two-sheets.fods"), "w", encoding="utf-8") as out:
            out.write(two_sheets_fods())
        soffice(soffice_path, profile, ["--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", work,
                                        os.path.join(work, "two-sheets.fods")], work)
        shutil.move(os.path.join(work, "two-sheets.xlsx"), os.path.join(HERE, "two-sheets.xlsx"))
        for kind in ("xlsx", "ods"):
            back = os.path.join(work, "back-" + kind)
            soffice(soffice_path, profile, ["--convert-to", OUT_FILTER, "--outdir", back,
                                            os.path.join(HERE, "catalog." + kind)], work)
            check_round_trip(os.path.join(back, "catalog.csv"), expected, kind)
        check_cell_types()


def check_round_trip(path, expected, kind):
    """Compares LibreOffice's CSV of a workbook (Russian standard forms:
    dd.mm.yyyy, hh:mm:ss, decimal comma) with the expected lines."""
    import csv
    with open(path, encoding="utf-8", newline="") as source:
        rows = list(csv.reader(source))
    if rows[0] != HEADER.split(";"):
        sys.exit("%s: header %r" % (kind, rows[0]))
    got = []
    for row in rows[1:]:
        day = datetime.datetime.strptime(row[1], "%d.%m.%Y").date()
        got.append("%s %s\t%s" % (day.isoformat(), row[2], row[3].replace(",", ".")))
    if got != expected:
        bad = next(i for i, (a, b) in enumerate(zip(got, expected)) if a != b) if len(got) == len(expected) else None
        sys.exit("%s: %d rows back, first difference at row %s" % (kind, len(got), bad))
    print("%s: all %d rows read back as expected" % (kind, len(got)))


def check_cell_types():
    """The round trip alone would pass with dates kept as text: every data
    row must hold numbers, a date, a time and one text, as typed cells."""
    import re
    import zipfile
    with zipfile.ZipFile(os.path.join(HERE, "catalog.xlsx")) as book:
        sheet = book.read("xl/worksheets/sheet1.xml").decode("utf-8")
    cells = re.findall(r'<c r="([A-F])\d+" s="(\d+)" t="(\w+)"', sheet)[6:]
    kinds = {(column, t) for column, _, t in cells}
    if len(cells) != 6 * ROWS or kinds != {("A", "n"), ("B", "n"), ("C", "n"), ("D", "n"), ("E", "n"), ("F", "s")}:
        sys.exit("xlsx: cells %d, kinds %s" % (len(cells), sorted(kinds)))
    with zipfile.ZipFile(os.path.join(HERE, "catalog.ods")) as book:
        content = book.read("content.xml").decode("utf-8")
    rows = re.findall(r"<table:table-row[^>]*>(.*?)</table:table-row>", content)[1:]
    types = {tuple(re.findall(r'<table:table-cell[^>]* office:value-type="(\w+)"', row)) for row in rows}
    if len(rows) != ROWS or types != {("float", "date", "time", "float", "float", "string")}:
        sys.exit("ods: rows %d, types %s" % (len(rows), sorted(types)))
    print("xlsx, ods: every row typed number, date, time, number, number, text")


def main():
    expected = write_text_files()
    soffice_path = shutil.which("soffice")
    if soffice_path is None:
        print("soffice not found: wrote only catalog-1251.csv and catalog-expected.tsv")
        return
    write_workbooks(soffice_path, expected)


if __name__ == "__main__":
    main()
