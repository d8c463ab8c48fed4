# What scripts/validate reads from Steinberg's validator's log, sourced by it (and by its test).
# The logs are read by tools that read them to their end: a reader that stops at its first match
# (grep -q) ends its pipe early, and under pipefail the writer's SIGPIPE would read as a failure.

# validator_findings LOG STATUS WHERE FINDINGS: "ERROR: ..." for each failed check into FINDINGS,
# and the line "Result: N tests passed, M tests failed" on the standard output (a finding when
# there is none). A validator ended by a signal (status 129 to 254: 128 and the signal; 255 is its
# own word for a failed check) is a finding too, whatever it printed before it died.
validator_findings() {
    local log="$1" status="$2" where="$3" findings="$4" result
    result="$(tr -d '\r' < "$log" | grep -E '^Result:' | tail -n 1 || true)"
    echo "VST3 validator (-e$where): ${result:-no result}, exit status $status"
    tr -d '\r' < "$log" | grep -E '^ERROR:' | sed 's/^/vst3-validator: /' >> "$findings" || true
    [ -n "$result" ] || echo "vst3-validator: no result (exit status $status)" >> "$findings"
    if ((status > 128 && status < 255)); then
        echo "vst3-validator: ended by signal $((status - 128)) (exit status $status)" >> "$findings"
    fi
}
