"""A host on the installed package: it must come from the virtual environment
named on the command line, and carry a row from a new catalogue to a query."""

import os
import sys

import vnlservice

venv = os.path.realpath(sys.argv[1])
assert os.path.realpath(vnlservice.__file__).startswith(venv + os.sep), vnlservice.__file__

with vnlservice.Service() as service, service.open_catalogue() as catalogue:
    model_id, _ = catalogue.add_model("Installed")
    table_id = catalogue.add_table(model_id, "Item")
    catalogue.add_column(table_id, "Label", vnlservice.TEXT)
    catalogue.lock_version(model_id)
    with catalogue.create_instance("Installed", 1, "installed.db") as instance:
        instance.add_row("Item", {"Label": "from pip \U0001F600"})
        instance.commit()
        with instance.query("Item") as rows:
            assert list(rows) == [("1", "from pip \U0001F600")], list(rows)
print("installed package %s: row written and read back" % vnlservice.__version__)
