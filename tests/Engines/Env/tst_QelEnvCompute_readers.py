# Reads the environment variables tool's exports as their targets read them, for
# tst_QelEnvCompute: bash sources the Shell export, Compose's interpolation reads the Compose
# export, Kubernetes' $(NAME) expansion reads the Kubernetes export. Prints JSON.
import json, os, re, subprocess, sys, yaml
keys = sys.argv[1].split(",")
env = {"PATH": "/usr/bin:/bin", "HOME": "/home/u", "USER": "tester"}
script = 'source shell.sh; for k in %s; do printf "%%s\\0" "${!k}"; done' % " ".join(keys)
out = subprocess.run(["env", "-i"] + ["%s=%s" % item for item in env.items()] + ["bash", "-c", script],
                     capture_output=True, check=True).stdout.decode().split("\0")
bash = dict(zip(keys, out))

def compose(s):
    out, i = "", 0
    while i < len(s):
        if s[i] != "$":
            out += s[i]; i += 1; continue
        if s[i + 1:i + 2] == "$":
            out += "$"; i += 2; continue
        m = re.match(r"\{([A-Za-z_]\w*)(?:(:?[-?+])([^}]*))?\}", s[i + 1:])
        if m:
            name, op, arg = m.group(1), m.group(2), m.group(3) or ""
            value = env.get(name)
            if op == ":-": out += value if value else arg
            elif op == "-": out += value if value is not None else arg
            elif op == ":+": out += arg if value else ""
            elif op == "+": out += arg if value is not None else ""
            elif op in (":?", "?"):
                if value is None or (op == ":?" and not value): raise SystemExit("unset " + name)
                out += value
            else: out += value or ""
            i += 1 + m.end(); continue
        m = re.match(r"[A-Za-z_]\w*", s[i + 1:])
        if not m: raise SystemExit("Compose refuses a lone $ in " + s)
        out += env.get(m.group(0), ""); i += 1 + m.end()
    return out

def kubernetes(s, earlier):
    out, i = "", 0
    while i < len(s):
        if s[i] == "$" and i + 1 < len(s):
            nxt = s[i + 1]
            if nxt == "$": out += "$"; i += 2; continue
            if nxt == "(":
                close = s.find(")", i + 2)
                if close >= 0:
                    name = s[i + 2:close]
                    out += earlier.get(name, "$(" + name + ")"); i = close + 1; continue
                out += "$("; i += 2; continue
            out += "$" + nxt; i += 2; continue
        out += s[i]; i += 1
    return out

composed = {k: compose(v) for k, v in yaml.safe_load(open("compose.yaml"))["environment"].items()}
earlier = {}
for item in yaml.safe_load(open("kubernetes.yaml"))["env"]:
    earlier[item["name"]] = kubernetes(item["value"], earlier)
print(json.dumps({"bash": bash, "compose": composed, "kubernetes": earlier, "json": json.load(open("values.json"))}))
