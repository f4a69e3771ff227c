"""Prints every cell of an XLSX workbook as openpyxl reads it, for the export
test: one line per sheet ("sheet<TAB>name"), then one per cell
("row<TAB>col<TAB>kind<TAB>value"), kind being number (the value's repr,
which reads back to the same double), date (ISO date and time) or text.
The sheet's print settings come first as a cell of row -1 and kind print:
"<orientation> <paper> fit=<width>x<height> titles=<rows>"."""
import datetime
import sys

import openpyxl


def main(path):
    book = openpyxl.load_workbook(path)
    out = []
    for sheet in book.worksheets:
        out.append("sheet\t" + sheet.title)
        setup = sheet.page_setup
        fits = sheet.sheet_properties.pageSetUpPr
        # A fit of 1 is the default, which the file may leave out.
        fit = "%sx%s" % (setup.fitToWidth if setup.fitToWidth is not None else 1,
                         setup.fitToHeight if setup.fitToHeight is not None else 1) \
            if fits and fits.fitToPage else "none"
        out.append("-1\t0\tprint\t%s %s fit=%s titles=%s" % (
            setup.orientation, setup.paperSize, fit, sheet.print_title_rows))
        for row in sheet.iter_rows():
            for cell in row:
                value = cell.value
                if value is None:
                    continue
                if isinstance(value, datetime.datetime):
                    if not cell.is_date:
                        raise SystemExit("date without a date format: " + cell.coordinate)
                    kind, text = "date", value.isoformat(sep=" ")
                elif isinstance(value, (int, float)):
                    kind, text = "number", repr(float(value))
                else:
                    kind, text = "text", str(value)
                out.append("%d\t%d\t%s\t%s" % (cell.row - 1, cell.column - 1, kind, text))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
