#!/usr/bin/env python3
"""Names every failed test of a CTest JUnit file with the first sanitizer report
(or failure line) it printed, one line a test."""
import re
import sys
import xml.etree.ElementTree as ET

RAPPORT = re.compile(r"(ERROR: (Address|Leak)Sanitizer.*|SUMMARY: \w+Sanitizer.*|.*runtime error:.*)")


def main(chemin):
    try:
        racine = ET.parse(chemin).getroot()
    except (OSError, ET.ParseError) as e:
        print(f"No test results to summarise ({e})")
        return
    echecs = []
    for cas in racine.iter("testcase"):
        statut = cas.get("status", "")
        if statut in ("run", "notrun", "disabled") and cas.find("failure") is None:
            continue
        sortie = "".join(e.text or "" for e in cas.iter() if e.tag in ("system-out", "failure"))
        rapports = [m.group(1).strip() for m in RAPPORT.finditer(sortie)]
        erreur = next((r for r in rapports if r.startswith("ERROR") or "runtime error" in r), None)
        resume = next((r for r in rapports if r.startswith("SUMMARY")), None)
        if erreur or resume:
            echecs.append(f"{cas.get('name')}: {erreur or resume}" + (f" [{resume}]" if erreur and resume else ""))
        else:
            derniere = next((l for l in reversed(sortie.splitlines()) if "FAIL" in l), "failed, no sanitizer report")
            echecs.append(f"{cas.get('name')}: {derniere.strip()}")
    if echecs:
        print(f"Sanitizer run: {len(echecs)} test(s) failed")
        for e in echecs:
            print("  " + e)
    else:
        print("Sanitizer run: no test reported anything")


if __name__ == "__main__":
    main(sys.argv[1])
