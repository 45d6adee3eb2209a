#!/usr/bin/env bash
# Fails when a header of game/ declares more functions than a newcomer can hold in view (60), and
# names each such header with its count:
#   game/match/IngameLayer.h: declares 103 functions (at most 60)
# Usage: check-header-functions.sh [--list] [HEADER...]   (default every header of game/; --list
# prints every header's count, largest first, and fails on nothing)
#
# A function is each declaration or inline definition of a function in the header's namespaces and
# classes, nested classes included: constructors, destructors, operators and overrides each count;
# a deleted one does not. The count reads the text (comments, strings and preprocessor lines left
# out) rather than compiling it, so a macro that declares functions counts as one.
set -euo pipefail
cd "$(dirname "$0")/../.."
exec python3 - "$@" <<'EOF'
import re
import sys

LIMIT = 60

KEYWORDS = {"alignas", "alignof", "decltype", "noexcept", "sizeof", "static_assert", "throw",
            "void", "bool", "char", "short", "int", "long", "float", "double", "signed", "unsigned",
            "auto", "const", "volatile", "return", "explicit", "requires", "__attribute__"}
TOKEN = re.compile(r"[A-Za-z_]\w*|::|->|<<=|>>=|<=|>=|==|!=|&&|\|\||<<|>>|\S")


def strip(text):
    """The text without comments, string and character literals or preprocessor lines."""
    text = re.sub(r'R"(\w*)\((?:.|\n)*?\)\1"', '""', text)
    text = re.sub(r'//[^\n]*|/\*(?:.|\n)*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'',
                  lambda m: " " if m.group(0)[0] == "/" else '""', text)
    text = re.sub(r"^[ \t]*#(?:[^\n]*\\\n)*[^\n]*", "", text, flags=re.M)
    return re.sub(r"\b(public|protected|private)\s*:(?!:)", " ", text)


def declares_function(statement):
    """Whether a statement of a namespace or class scope declares a function."""
    tokens = statement
    while tokens and tokens[0] in ("template", "[["):
        if tokens[0] == "[[":
            tokens = tokens[tokens.index("]]") + 1:] if "]]" in tokens else []
            continue
        depth, i = 0, 1
        while i < len(tokens):
            depth += {"<": 1, ">": -1, ">>": -2}.get(tokens[i], 0)
            i += 1
            if depth <= 0:
                break
        tokens = tokens[i:]
    if not tokens or tokens[0] in ("using", "typedef", "static_assert", "friend") and "(" not in tokens:
        return False
    if tokens[0] in ("using", "typedef", "static_assert", "enum", "class", "struct", "union", "namespace"):
        return False
    angle = 0
    for i, token in enumerate(tokens):
        if token == "=":
            return False
        if token == "<" and i > 0 and re.match(r"[A-Za-z_]", tokens[i - 1]) and tokens[i - 1] != "operator":
            angle += 1
        elif token in (">", ">>") and angle > 0:
            angle -= 1 if token == ">" else 2
        elif token == "(" and angle <= 0:
            before = tokens[i - 1] if i > 0 else ""
            if "operator" in tokens[max(0, i - 3):i]:
                return True
            if re.match(r"[A-Za-z_~]\w*$", before) and before not in KEYWORDS:
                return not is_deleted(tokens[i:])
            return False
    return False


def in_member_initialisers(head):
    """Whether a brace after this statement's text opens a member's initialiser, not a body."""
    if "(" not in head or not re.match(r"[A-Za-z_]\w*$|>$", head[-1]):
        return False
    closed = len(head) - 1 - head[::-1].index(")") if ")" in head else len(head)
    return ":" in head[closed:] or ":" in head[head.index(")"):]


def is_deleted(rest):
    return len(rest) >= 2 and rest[-2:] == ["=", "delete"]


def count(path):
    tokens = TOKEN.findall(strip(open(path, encoding="utf-8").read()))
    total, statement, i = 0, [], 0
    while i < len(tokens):
        token = tokens[i]
        i += 1
        if token == ";":
            total += declares_function(statement)
            statement = []
        elif token == "{":
            head = [t for t in statement if t not in ("extern", '""')]
            scope = not head or head[0] in ("namespace", "class", "struct", "union") or (
                head[0] == "template" and any(t in ("class", "struct", "union") for t in head)
                and "(" not in head)
            if scope and "=" not in head and "enum" not in head:
                statement = []
                continue
            if in_member_initialisers(head):
                # "_b{2}" of a constructor's initialisers: the body comes later.
                depth = 1
                while i < len(tokens) and depth:
                    depth += {"{": 1, "}": -1}.get(tokens[i], 0)
                    i += 1
                statement.append("{}")
                continue
            # A function's body, an enum's or an initialiser's: skipped whole.
            depth = 1
            while i < len(tokens) and depth:
                depth += {"{": 1, "}": -1}.get(tokens[i], 0)
                i += 1
            if "=" not in head and "(" in head:
                total += declares_function(statement)
                statement = []
            else:
                statement.append("{}")
        elif token == "}":
            statement = []
        else:
            if token == "[" and i < len(tokens) and tokens[i] == "[":
                token = "[["
                i += 1
            elif token == "]" and i < len(tokens) and tokens[i] == "]" and "[[" in statement:
                token = "]]"
                i += 1
            statement.append(token)
    return total


def main(args):
    listing = "--list" in args
    paths = [a for a in args if a != "--list"]
    if not paths:
        import subprocess
        paths = subprocess.run(["find", "game", "-name", "*.h"], capture_output=True, text=True,
                               check=True).stdout.split()
    counts = sorted(((count(p), p) for p in paths), reverse=True)
    if listing:
        for n, p in counts:
            print(f"{n:4d} {p}")
        return 0
    bad = 0
    for n, p in counts:
        if n > LIMIT:
            print(f"{p}: declares {n} functions (at most {LIMIT})")
            bad = 1
    return bad


sys.exit(main(sys.argv[1:]))
EOF
