"""The error every failed call raises."""

# The C layer's own codes; 1 is the library's refusal, other positive codes SQLite's.
E_ARGUMENT = -1
E_EXCEPTION = -2
E_MEMORY = -3
REFUSED = 1


class VnlError(Exception):
    """A call the library did not carry out: its code and the library's message."""

    def __init__(self, code, message):
        super().__init__(code, message)
        self.code = code
        self.message = message

    def __str__(self):
        return "%s (code %d)" % (self.message, self.code)
