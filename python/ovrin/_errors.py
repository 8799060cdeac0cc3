"""The errors and warnings of the ovrin package."""


class Error(Exception):
    """An error answer of the library: its message number, text and flag.

    ``extender_info(3)`` raises ``Error(101, "Invalid parameter for retrieving
    version information.", -1)``; a refused scratch block is 913 or 915 with
    flag -3.
    """

    def __init__(self, number: int, message: str, flag: int = -1):
        super().__init__(number, message, flag)
        self.number = number
        self.message = message
        self.flag = flag

    def __str__(self) -> str:
        return f"{self.number}:  {self.message}"


class UnencodableWarning(UserWarning):
    """Some names of a column have no Windows-1252 form: their results are missing."""
