class DatabaseUnavailable(Exception):
    pass


def connect():
    raise ConnectionRefusedError(111, "Connection refused")


def query():
    try:
        connect()
    except ConnectionRefusedError:
        raise RuntimeError("retry failed")


def main():
    try:
        query()
    except RuntimeError as exc:
        raise DatabaseUnavailable("orders database is down") from exc


main()
