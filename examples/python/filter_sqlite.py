"""Pick orders in the selection dialog, then query them with bound parameters.
Run: python3 filter_sqlite.py orders.db   (--no-dialog keeps the preset conditions)"""
import sqlite3, sys
from PyQt6.QtWidgets import QApplication
import movrel
from movrel import Condition, Field, FieldType, Operation

app = QApplication(sys.argv)
db = sqlite3.connect(sys.argv[1])
movrel.install_sqlite_functions(db)  # the functions the SQL for "sqlite" calls
countries = [country for (country,) in db.execute("SELECT DISTINCT Country FROM orders ORDER BY 1")]
selection = movrel.Selection()
selection.fields = [Field("Country", FieldType.String, 20, countries), Field("Amount", FieldType.Currency, 8)]
selection.conditions = [Condition("Country", Operation.OneOf, ["USA", "CAN"]), Condition("Amount", Operation.GreaterThan, [950])]
if "--no-dialog" not in sys.argv and not selection.exec():
    sys.exit(1)  # Cancel
where, params = movrel.to_sql(selection.conditions, selection.fields)
print(selection.formula())
for row in db.execute(f"SELECT OrderID, Country, Amount FROM orders WHERE {where or 'true'} LIMIT 5", params):
    print(*row)
