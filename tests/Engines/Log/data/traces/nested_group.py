def load(name):
    raise FileNotFoundError(f"no {name}")


def parse(text):
    raise ValueError(f"bad {text}")


def run():
    problems = []
    for name in ("a.toml", "b.toml"):
        try:
            load(name)
        except OSError as error:
            problems.append(error)
    inner = ExceptionGroup("cannot load", problems)
    try:
        parse("x=")
    except ValueError as error:
        raise ExceptionGroup("startup failed", [inner, error])


run()
