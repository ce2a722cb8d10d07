#pragma once

// A file-system layer under SQLite that counts every step which changes a
// file (write, truncate, sync, delete) and kills the process with SIGKILL
// just before a chosen step, as a crash would stop it.

namespace vnl::faults {

// Installs the layer as SQLite's default, so that every connection the
// process opens afterwards goes through it. killAtStep 0 only counts.
void installKillingVfs(long killAtStep);

// How many changing steps have run so far.
long changingSteps();

}  // namespace vnl::faults
