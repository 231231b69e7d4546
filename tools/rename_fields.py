#!/usr/bin/env python3
"""Renames the public data fields of the animation kit (src/engine/anim) from PascalCase to
camelCase across src/, tests/, bench/ and fuzz/.

The renames are listed below as (type, old name, new name). For each type the script touches:
  - the field's declaration inside the type's body;
  - member accesses `x.Old`, `p->Old` and designated initialisers `.Old = ...`;
  - bare uses inside the type's own member functions (inline in its body, or `Type::Fn` bodies).
Only code is looked at: comments, string literals (raw strings too) and content files are left as
they are. A call `x.Old(...)` or `x.Old<T>(...)` is a method and stays, unless the field itself is
callable (a function object). A file is looked at for a type only when it can see the type: it is
the declaring header or includes it (directly or through other headers of the repository); the
fields of a private nested type are looked at only in its owner's files.

When another type visible in a file declares a field of the same old name, a member access there
is renamed only when its receiver's declared type is found in the file (a variable, parameter or
field chain whose type is one of the renamed types); otherwise it is left alone and printed as
"check by hand". The script is idempotent: once the fields are renamed it finds nothing to do.

    tools/rename_fields.py [--root DIR] [--dry-run]

Exit status: 0 when everything was renamed or there was nothing to do, 1 when some hits were
left for a hand check, 2 when the source folders can't be read.
"""

import argparse
import os
import re
import sys
from collections import defaultdict

FOLDERS = ("src", "tests", "bench", "fuzz")
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE_ROOTS = ("src", "tests", "bench", "fuzz", ".")

# Where each type is declared; a type with an owner is a private nested type of that class.
TYPES = {
    "AnimatorParameter": ("src/engine/anim/AnimatorGraph.h", None),
    "AnimatorCondition": ("src/engine/anim/AnimatorGraph.h", None),
    "AnimatorState": ("src/engine/anim/AnimatorGraph.h", None),
    "AnimatorTransition": ("src/engine/anim/AnimatorGraph.h", None),
    "AnimatorGraph": ("src/engine/anim/AnimatorGraph.h", None),
    "Channel": ("src/engine/anim/Pose.h", None),
    "PartValues": ("src/engine/anim/Pose.h", None),
    "PartPose": ("src/engine/anim/Pose.h", None),
    "Pose": ("src/engine/anim/Pose.h", None),
    "RigSettings": ("src/engine/anim/Rig.h", None),
    "Part": ("src/engine/anim/Animator.h", "Animator"),
    "FadeSource": ("src/engine/anim/Animator.h", "Animator"),
}
OWNER_FILES = {"Animator": ("src/engine/anim/Animator.h", "src/engine/anim/Animator.cpp")}

RENAMES = [
    ("AnimatorParameter", "Name", "name"),
    ("AnimatorParameter", "Type", "type"),
    ("AnimatorParameter", "Default", "defaultValue"),  # `default` is a keyword
    ("AnimatorCondition", "Parameter", "parameter"),
    ("AnimatorCondition", "Op", "op"),
    ("AnimatorCondition", "Value", "value"),
    ("AnimatorState", "Name", "name"),
    ("AnimatorState", "Pose", "pose"),
    ("AnimatorState", "Loop", "loop"),
    ("AnimatorState", "Duration", "duration"),
    ("AnimatorState", "Next", "next"),
    ("AnimatorState", "NextBlend", "nextBlend"),
    ("AnimatorTransition", "From", "from"),
    ("AnimatorTransition", "To", "to"),
    ("AnimatorTransition", "Blend", "blend"),
    ("AnimatorTransition", "Conditions", "conditions"),
    ("AnimatorTransition", "ToSelf", "toSelf"),
    ("AnimatorGraph", "Parameters", "parameters"),
    ("AnimatorGraph", "States", "states"),
    ("AnimatorGraph", "Transitions", "transitions"),
    ("AnimatorGraph", "DefaultState", "defaultState"),
    ("Channel", "Base", "base"),
    ("Channel", "Amplitude", "amplitude"),
    ("Channel", "Frequency", "frequency"),
    ("Channel", "Phase", "phase"),
    ("Channel", "Shape", "shape"),
    ("PartValues", "X", "x"),
    ("PartValues", "Y", "y"),
    ("PartValues", "Rot", "rot"),
    ("PartValues", "ScaleX", "scaleX"),
    ("PartValues", "ScaleY", "scaleY"),
    ("PartPose", "X", "x"),
    ("PartPose", "Y", "y"),
    ("PartPose", "Rot", "rot"),
    ("PartPose", "ScaleX", "scaleX"),
    ("PartPose", "ScaleY", "scaleY"),
    ("PartPose", "Look", "look"),
    ("Pose", "Parts", "parts"),
    ("RigSettings", "MaxAngle", "maxAngle"),
    ("RigSettings", "MaxOffset", "maxOffset"),
    ("RigSettings", "RestDirection", "restDirection"),
    ("Part", "Name", "name"),
    ("Part", "Target", "target"),
    ("Part", "Look", "look"),
    ("Part", "RestPosition", "restPosition"),
    ("Part", "RestEuler", "restEuler"),
    ("Part", "RestScale", "restScale"),
    ("Part", "ShownLook", "shownLook"),
    ("Part", "LookKnown", "lookKnown"),
    ("FadeSource", "State", "state"),
    ("FadeSource", "Time", "time"),
    ("FadeSource", "Values", "values"),
    ("FadeSource", "Looks", "looks"),
]
# Fields that hold a function object: `x.Old(...)` calls the field.
CALLABLE = {("Part", "Look")}

IDENT = re.compile(r"[A-Za-z_]\w*")


def mask(text):
    """The text with comments, string and character literals blanked (newlines kept), so offsets
    stay the same and only code can match."""
    out = list(text)
    i, n = 0, len(text)

    def blank(a, b):
        for k in range(a, b):
            if out[k] != "\n":
                out[k] = " "

    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            blank(i, j)
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            blank(i, j)
            i = j
        elif c == "R" and i + 1 < n and text[i + 1] == '"' and (i == 0 or not (
                text[i - 1].isalnum() or text[i - 1] == "_")) or (
                c in "uUL8" and re.match(r'(?:u8|u|U|L)R"', text[i:i + 4]) and (
                    i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_"))):
            q = text.index('"', i)
            p = text.find("(", q)
            delim = text[q + 1:p]
            end = text.find(")" + delim + '"', p)
            end = n if end < 0 else end + len(delim) + 2
            blank(q, end)
            i = end
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            blank(i, j)
            i = j
        else:
            i += 1
    return "".join(out)


def source_files(root):
    for folder in FOLDERS:
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if name.endswith(SOURCES):
                    yield os.path.relpath(os.path.join(dirpath, name), root)


INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def include_closure(root, files, texts):
    """file -> every repository file it includes, directly or through other headers."""
    known = set(files)
    direct = {}
    for f in files:
        deps = set()
        for inc in INCLUDE.findall(texts[f]):
            for base in (os.path.dirname(f),) + INCLUDE_ROOTS:
                cand = os.path.normpath(os.path.join(base, inc))
                if cand in known:
                    deps.add(cand)
                    break
        direct[f] = deps
    closure = {}

    def visit(f):
        if f in closure:
            return closure[f]
        closure[f] = set()
        seen, stack = set(), [f]
        while stack:
            g = stack.pop()
            for d in direct.get(g, ()):
                if d not in seen:
                    seen.add(d)
                    stack.append(d)
        closure[f] = seen
        return seen

    for f in files:
        visit(f)
    return closure


def match_brace(code, open_at):
    depth = 0
    for k in range(open_at, len(code)):
        if code[k] == "{":
            depth += 1
        elif code[k] == "}":
            depth -= 1
            if depth == 0:
                return k
    return len(code)


def type_bodies(code, name):
    """(start, end) of every body of `struct/class name {...}` in the masked code."""
    out = []
    for m in re.finditer(r"\b(?:struct|class)\s+" + name + r"\b[^;{(]*\{", code):
        open_at = m.end() - 1
        out.append((open_at, match_brace(code, open_at)))
    return out


def member_function_bodies(code, name):
    """(start, end) of every out-of-line `name::Fn(...) ... {...}` body in the masked code."""
    out = []
    for m in re.finditer(r"\b" + name + r"::~?[A-Za-z_]\w*\s*\(", code):
        prefix = code[code.rfind("\n", 0, m.start()) + 1:m.start()]
        if re.search(r"[=(,.>]|\breturn\b", prefix.replace("->", ".")) and not prefix.endswith(
                ("> ", ">& ", ">* ")):
            continue  # a call, not a definition
        depth, k = 0, m.end() - 1
        while k < len(code):
            if code[k] == "(":
                depth += 1
            elif code[k] == ")":
                depth -= 1
                if depth == 0:
                    break
            k += 1
        rest = code[k + 1:]
        head = re.match(r"[^;{}]*?\{", rest)
        if not head or "=" in head.group(0).split(":", 1)[0]:
            continue
        open_at = k + 1 + head.end() - 1
        out.append((open_at, match_brace(code, open_at)))
    return out


# A field declaration at the start of a statement: type tokens, the name, then = { ; or [.
FIELD_DECL = r"(?:^|[;{{}}])\s*(?:(?:mutable|static|inline|constexpr|const)\s+)*[\w:<>,\s*&]*?[\w>*&]\s+{}\s*(?:=|\{{|;|\[)"


def field_declarations(code, body, old):
    """Offsets of the declarations of field `old` directly inside the body."""
    start, end = body
    pat = re.compile(FIELD_DECL.format(re.escape(old)), re.M)
    out = []
    inner = code[start + 1:end]
    # Only the body's own level: blank nested braces' content first.
    flat = list(inner)
    depth = 0
    for k, ch in enumerate(inner):
        if ch == "{":
            depth += 1
        elif ch == "}":
            depth -= 1
        elif depth > 0 and ch != "\n":
            flat[k] = " "
    flat = "".join(flat)
    for m in pat.finditer(flat):
        seg = flat[m.start():m.end()]
        k = seg.rfind(old)
        out.append(start + 1 + m.start() + k)
    return out


def other_field_names(files, codes):
    """old name -> files declaring a field of that name in a type that is not renamed here."""
    olds = {old for _, old, _ in RENAMES}
    own = defaultdict(set)  # file -> offsets of our own declarations
    for t, (header, _) in TYPES.items():
        if header in codes:
            for body in type_bodies(codes[header], t):
                for old in olds:
                    own[header].update(field_declarations(codes[header], body, old))
    out = defaultdict(set)
    for f in files:
        code = codes[f]
        for old in olds:
            if old not in code:
                continue
            # Line by line: a whole-file search of this pattern backtracks for minutes.
            decl = re.compile(FIELD_DECL.format(re.escape(old)))
            for w in re.finditer(r"\b" + re.escape(old) + r"\b", code):
                at = w.start()
                start = code.rfind("\n", 0, at) + 1
                line = code[start:code.find("\n", at)]
                m = decl.search(code, start, code.find("\n", at) + 1 if "\n" in code[at:] else len(code))
                if not m or m.start() + code[m.start():m.end()].rfind(old) != at:
                    continue
                if at in own[f] or re.search(r"\breturn\b|\busing\b|\benum\b", line) or re.search(
                        r"\b(?:struct|class|union)\s+" + old + r"\b", line):
                    continue
                out[old].add(f)
    return out


DECL_OF = r"([A-Za-z_][\w:]*(?:<[^;(){{}}]*>)?)\s*(?:const\s*)?[&*]*\s*\b{}\b\s*(?:[=;,)\[{{:]|$)"


def receiver_type(code, at, field_types):
    """The bare type name of the receiver of the member access whose `.`/`->` ends at `at`, or
    None when it can't be told from the file."""
    k = at
    chain = []
    while True:
        j = k
        while j > 0 and (code[j - 1].isalnum() or code[j - 1] == "_"):
            j -= 1
        ident = code[j:k]
        if not ident or ident[0].isdigit():
            return None
        chain.append(ident)
        if code[j - 1:j] == ".":
            k = j - 1
        elif code[j - 2:j] == "->":
            k = j - 2
        else:
            break
    root = chain.pop()
    decls = list(re.finditer(DECL_OF.format(re.escape(root)), code[:at], re.M))
    if not decls:
        return None
    typ = decls[-1].group(1)
    if typ in ("auto", "return", "else", "case"):
        return None
    typ = bare_type(typ)
    while chain:
        member = chain.pop()
        typ = field_types.get((typ, member))
        if typ is None:
            return None
    return typ


def bare_type(text):
    m = re.search(r"(?:shared_ptr|unique_ptr|optional|Ref)\s*<\s*(?:const\s+)?([\w:]+)", text)
    if m:
        text = m.group(1)
    text = re.sub(r"<.*", "", text)
    return text.split("::")[-1]


def field_types_of(files, codes):
    """(type, field) -> bare type name, for every struct field the crude reader can see."""
    out = {}
    for f in files:
        code = codes[f]
        for m in re.finditer(r"\b(?:struct|class)\s+([A-Za-z_]\w*)\b[^;{(]*\{", code):
            body = (m.end() - 1, match_brace(code, m.end() - 1))
            inner = code[body[0] + 1:body[1]]
            for d in re.finditer(
                    r"(?:^|[;{}])\s*(?:(?:mutable|const)\s+)*([\w:]+(?:<[^;{}()]*>)?)\s+([A-Za-z_]\w*)\s*(?:=|\{|;)",
                    inner, re.M):
                out.setdefault((m.group(1), d.group(2)), bare_type(d.group(1)))
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    ap.add_argument("--dry-run", action="store_true", help="print the hits, change nothing")
    args = ap.parse_args()
    root = os.path.abspath(args.root)
    try:
        files = list(source_files(root))
        texts = {}
        for f in files:
            with open(os.path.join(root, f), encoding="utf-8", newline="") as fh:
                texts[f] = fh.read()
    except OSError as e:
        print(f"rename_fields: can't read the sources: {e}", file=sys.stderr)
        return 2
    if not files:
        print(f"rename_fields: no sources under {root}", file=sys.stderr)
        return 2
    codes = {f: mask(texts[f]) for f in files}
    closure = include_closure(root, files, texts)
    others = other_field_names(files, codes)
    ftypes = field_types_of(files, codes)
    by_type = defaultdict(dict)
    for t, old, new in RENAMES:
        by_type[t][old] = new

    edits = defaultdict(dict)  # file -> offset -> (old, new, why)
    unsure = []
    for f in files:
        code = codes[f]
        seen = closure[f] | {f}
        for t, fields in by_type.items():
            header, owner = TYPES[t]
            if owner:
                if f not in OWNER_FILES[owner]:
                    continue
            elif header not in seen:
                continue
            # Declarations and the type's own member functions.
            scopes = []
            if f == header:
                for body in type_bodies(code, t):
                    scopes.append(body)
                    for old, new in fields.items():
                        for at in field_declarations(code, body, old):
                            edits[f][at] = (old, new, "declaration")
            scopes += member_function_bodies(code, t)
            for start, end in scopes:
                for old, new in fields.items():
                    for m in re.finditer(r"\b" + re.escape(old) + r"\b", code[start:end]):
                        at = start + m.start()
                        before = code[:at].rstrip()
                        after = code[at + len(old):].lstrip()
                        if before.endswith((".", "->", "::")) or after.startswith("::"):
                            continue
                        if after.startswith("(") and (t, old) not in CALLABLE:
                            continue
                        # A type name or a function declared with the same word is no field use.
                        if re.search(r"\b(?:struct|class|enum)\s*$", before):
                            continue
                        edits[f].setdefault(at, (old, new, "own member"))
            # Member accesses and designated initialisers.
            for old, new in fields.items():
                for m in re.finditer(r"(\.|->)\s*(" + re.escape(old) + r")\b", code):
                    at = m.start(2)
                    if m.group(1) == "." and code[m.start() - 1:m.start()] == ".":
                        continue  # `...`
                    after = code[m.end():]
                    if re.match(r"\s*\(", after) and (t, old) not in CALLABLE:
                        continue
                    if re.match(r"\s*<[\w:,\s<>*&]*>\s*\(", after):
                        continue
                    if at in edits[f]:
                        continue
                    clash = [o for o in others.get(old, ()) if o in seen]
                    if clash:
                        typ = receiver_type(code, m.start(), ftypes)
                        if typ is None:
                            unsure.append((f, at, old, clash))
                            continue
                        if typ != t:
                            continue  # another type's field, or another of ours (its own turn)
                    edits[f][at] = (old, new, "member access")

    changed = 0
    for f in sorted(edits):
        text = texts[f]
        for at in sorted(edits[f], reverse=True):
            old, new, why = edits[f][at]
            assert text[at:at + len(old)] == old, (f, at, old)
            line = text.count("\n", 0, at) + 1
            if args.dry_run:
                print(f"{f}:{line}: {old} -> {new} ({why})")
            text = text[:at] + new + text[at + len(old):]
            changed += 1
        if not args.dry_run and text != texts[f]:
            with open(os.path.join(root, f), "w", encoding="utf-8", newline="") as fh:
                fh.write(text)
    seen_unsure = set()
    for f, at, old, clash in unsure:
        if (f, at) in seen_unsure or at in edits.get(f, {}):
            continue
        seen_unsure.add((f, at))
        line = texts[f].count("\n", 0, at) + 1
        print(f"check by hand: {f}:{line}: `{old}` is also a field declared in "
              f"{', '.join(sorted(clash))}; left alone")
    verb = "would rename" if args.dry_run else "renamed"
    print(f"rename_fields: {verb} {changed} names in {len(edits)} files")
    return 1 if seen_unsure else 0


if __name__ == "__main__":
    sys.exit(main())
