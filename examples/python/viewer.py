"""A small window over a SQLite table: Select... shows the selection dialog
over the window, and the table shows the rows its conditions keep.

Run: python3 viewer.py orders.db [table]
     python3 viewer.py orders.db orders --screenshot shot.png   (draws the
     window with its preset conditions into a PNG and quits)
"""

import argparse
import sqlite3
import sys

from PyQt6.QtWidgets import (
    QApplication,
    QLabel,
    QMainWindow,
    QMessageBox,
    QPushButton,
    QTableWidget,
    QTableWidgetItem,
    QToolBar,
)

import movrel
from movrel import Condition, Field, FieldType, Operation

ROW_LIMIT = 200
BROWSE_LIMIT = 20

# Declared SQLite types and the field types they describe; the rest are texts.
TYPES = {
    "INTEGER": FieldType.Int32s,
    "NUMERIC": FieldType.Number,
    "REAL": FieldType.Number,
    "DATE": FieldType.Date,
    "BOOLEAN": FieldType.Boolean,
}


def quoted(name):
    return '"' + name.replace('"', '""') + '"'


def field_type(declared):
    return TYPES.get(declared.split("(")[0].strip().upper(), FieldType.String)


def describe(db, table):
    """A Field per column, with its most frequent values to pick from."""
    fields = []
    for _, name, declared, *_ in db.execute(f"PRAGMA table_info({quoted(table)})"):
        kind = field_type(declared)
        values = []
        if kind in (FieldType.String, FieldType.Int32s, FieldType.Number):
            values = [
                value
                for (value,) in db.execute(
                    f"SELECT {quoted(name)} FROM {quoted(table)} WHERE {quoted(name)} IS NOT NULL "
                    f"GROUP BY 1 ORDER BY count(*) DESC, 1 LIMIT {BROWSE_LIMIT}"
                )
            ]
        fields.append(Field(name, kind, 0, values))
    return fields


class Viewer(QMainWindow):
    def __init__(self, db, table):
        super().__init__()
        self.db, self.table = db, table
        self.selection = movrel.Selection()
        self.selection.fields = describe(db, table)
        self.setWindowTitle(f"{table} - movrel viewer")
        tools = QToolBar()
        select = QPushButton("Select\u2026")
        select.clicked.connect(self.choose)
        tools.addWidget(select)
        self.formula = QLabel()
        tools.addWidget(self.formula)
        self.addToolBar(tools)
        self.rows = QTableWidget()
        self.setCentralWidget(self.rows)
        self.resize(760, 420)
        self.refresh()

    def choose(self):
        if self.selection.exec(self):
            self.refresh()

    def refresh(self):
        try:
            where, params = movrel.to_sql(self.selection.conditions, self.selection.fields)
        except movrel.SqlError as error:
            QMessageBox.warning(self, "Cannot filter", error.message)
            return
        query = f"SELECT * FROM {quoted(self.table)}" + (f" WHERE {where}" if where else "")
        cursor = self.db.execute(f"{query} LIMIT {ROW_LIMIT}", params)
        names = [column[0] for column in cursor.description]
        rows = cursor.fetchall()
        (count,) = self.db.execute(f"SELECT count(*) FROM ({query})", params).fetchone()
        self.rows.clear()
        self.rows.setColumnCount(len(names))
        self.rows.setHorizontalHeaderLabels(names)
        self.rows.setRowCount(len(rows))
        for r, row in enumerate(rows):
            for c, value in enumerate(row):
                self.rows.setItem(r, c, QTableWidgetItem("" if value is None else str(value)))
        self.rows.resizeColumnsToContents()
        self.formula.setText(f"  {count} rows   {self.selection.formula() or '(all rows)'}")
        self.kept = count


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("database")
    parser.add_argument("table", nargs="?", default="orders")
    parser.add_argument("--screenshot", help="draw the window with preset conditions into this PNG and quit")
    args = parser.parse_args(argv[1:])
    app = QApplication(argv)
    db = sqlite3.connect(f"file:{args.database}?mode=ro", uri=True)
    movrel.install_sqlite_functions(db)
    window = Viewer(db, args.table)
    if args.screenshot:
        window.selection.conditions = [
            Condition("Country", Operation.OneOf, ["USA", "CAN"]),
            Condition("Amount", Operation.InRange, [500, 900]),
        ]
        window.refresh()
        window.show()
        app.processEvents()
        window.grab().save(args.screenshot)
        print(window.kept)
        return 0
    window.show()
    return app.exec()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
