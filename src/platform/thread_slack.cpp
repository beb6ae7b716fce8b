// The calling thread's timer slack on Linux.
#include "platform/thread_slack.h"

#include <sys/prctl.h>

int set_thread_slack(int ns) {
    const int old = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    prctl(PR_SET_TIMERSLACK, ns, 0, 0, 0);
    return old > 0 ? old : 0;
}
