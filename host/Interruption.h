// SIGINT and SIGTERM end a printhost run at its next safe point rather than at once, so that the
// run takes back what it began (the job aborted, its spool file, its temporary data folder and
// any temporary output removed, an earlier output file left as it was) and then exits with
// 128 + the signal's number.
#pragma once

// Catches SIGINT and SIGTERM from now on. Waits and writes that a signal meets return at once.
// SIGPIPE is ignored: a reader that goes away makes the write fail instead.
void catchInterruptions();
// The number of the first signal caught, 0 while none is.
int interruptingSignal();
// The exit status of a run that the signal ended.
inline int interruptedStatus(int signal) {
    return 128 + signal;
}
