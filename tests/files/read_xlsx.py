"""Prints every cell of an XLSX workbook as openpyxl reads it, for the export
test: one line per sheet ("sheet<TAB>name"), then one per cell
("row<TAB>col<TAB>kind<TAB>value"), kind being number (the value's repr,
which reads back to the same double), date (ISO date and time) or text."""
import datetime
import sys

import openpyxl


def main(path):
    book = openpyxl.load_workbook(path)
    out = []
    for sheet in book.worksheets:
        out.append("sheet\t" + sheet.title)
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
