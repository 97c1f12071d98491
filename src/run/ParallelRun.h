#pragma once

#include "page/StartThread.h"
#include "run/RunHost.h"
#include "run/RunSession.h"
#include "strings/StringTable.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace veilpost {

// One page of a parallel run: runs the engine over `path` alone (`number` from 1) with `host`
// and gives its outcome. Called on worker threads, several at once.
using PageRun =
    std::function<RunOutcome(std::size_t number, const std::string& path, RunHost& host)>;

// A run of `kind` over `paths` on `jobs` threads, each page through `pageRun`. The host hears
// everything in page order, as from one run over all pages: the start question, every page's
// start (numbered of the whole run), records, written pages, failures and notes, and one end
// with the counters of all pages. In-page progress is not passed on, nor the finished pages'
// texts unless the host wants them (RunHost::wantsPageTexts). The pages begun are at
// most a few per thread ahead of the page the host hears of, so little is held in memory.
//
// The host's keepsRecords() and cancelRequested() are called from the worker threads and must
// be safe there. After a cancel no further page is begun; the pages already under way stop at
// their next poll, and what the finished ones wrote stays written and is reported. A page whose
// run failed ends the run as failed once the pages under way are done; a page for which memory
// runs out (std::bad_alloc) fails alone, reported and counted as failed, and the run goes on.
//
// The threads come from `startThread`. Where fewer can be started, fewer do the work; where
// none can, the calling thread works on one page after the other: the host hears the same.
RunOutcome RunPagesInParallel(RunKind kind, const std::vector<std::string>& paths, std::size_t jobs,
                              RunHost& host, const StringTable& strings, const PageRun& pageRun,
                              const StartThread& startThread = startSystemThread);

} // namespace veilpost
