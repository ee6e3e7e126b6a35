# system_calls.awk: the system calls of an strace -f -ttt -T -y log that returned between
# two moments, as "TOTAL (N name, ...)":
#   awk -v from=SECONDS -v to=SECONDS [-v waits=1] -f system_calls.awk LOG
# With waits=1 only the calls that wait (the poll, select, epoll and sleep calls, a poll by
# its time limit) and the reads of the terminal.
/unfinished \.\.\.>$/ || / (\+\+\+|---) / { next }
{
  t = $2
  if (match($0, /<\.\.\. [a-z0-9_]+ resumed>/)) {
    call = substr($0, RSTART + 5, RLENGTH - 14)
  } else {
    call = $3; sub(/\(.*/, "", call)
    if (match($0, /<[0-9.]+>$/)) t += substr($0, RSTART + 1, RLENGTH - 2)
  }
  if (t < from || t > to) next
  if (waits) {
    if (call == "read" || call == "readv") { if ($0 !~ /<\/dev\/(pts\/[0-9]+|tty[^>]*)>/) next }
    else if (call !~ /^(poll|ppoll|select|pselect6|epoll_wait|epoll_pwait|nanosleep|clock_nanosleep)$/) next
    if (call ~ /poll$/ && match($0, /\], [0-9]+, -?[0-9]+\)/)) {
      n = substr($0, RSTART, RLENGTH); sub(/.*, /, "", n); sub(/\)/, "", n)
      call = call (n == "-1" ? " (no limit)" : n == "0" ? " (0 ms)" : " (" n " ms)")
    }
  }
  count[call]++; total++
}
END {  # the most frequent first
  out = ""
  for (;;) {
    best = ""
    for (c in count) if (best == "" || count[c] > count[best]) best = c
    if (best == "") break
    out = out (out == "" ? "" : ", ") count[best] " " best
    delete count[best]
  }
  printf "%d (%s)\n", total, out
}
