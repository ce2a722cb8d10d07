#pragma once

// The set-up and the final check of the load tests: the instance file under
// load, its size from the environment (so the soak script can run the same
// tests longer), and the check that the file holds exactly the committed
// batches, each whole, and that readers saw nothing else.

#include <string>

#include "child/LoadWork.h"

namespace vnl::load {

// How big a load run is; each figure can be set by an environment variable
// (VNL_LOAD_WRITERS, _READERS, _ROUNDS, _ROWS, _KILLS).
struct LoadSize {
    int writers = 8;
    int readers = 4;
    int rounds = 25;
    int rows = 20;
    int kills = 8;
    static LoadSize fromEnvironment();
};

// Whether reader 0 holds one read open past the busy timeout. On files the
// held read makes every commit meanwhile busy; a server's readers hold no
// one up, so there it would only cost its kHoldMs.
bool holdsOneRead(int reader);

// Fails the test when the store of session is damaged: SQLite's integrity
// check of a file; the server keeps its own pages, so there nothing to do.
void expectIntact(VarnelSpace::VNLSession* session);

// Makes ./VNLConfig.vnl with the load model and an instance file of it at
// file; writes a VNlog.conf that keeps debug lines out of files. Test failures on error.
void createLoadInstance(const std::string& file);

// Checks the file after a run: integrity ok, every batch in committed there
// whole with the attempt that was committed, no other batch except whole
// ones in mayBeThere, and every sighting one of a committed attempt.
// Returns the rows checked.
long checkFile(const std::string& file, const Attempts& committed, const Sightings& seen,
               const std::set<int>& mayBeThere = {});

// Prints the figures of a run on one line (the soak script collects them)
// and records them as test properties.
void printFigures(const std::string& run, const WriterStats& writers, const ReaderStats& readers, long rowsVerified);

}  // namespace vnl::load
