#pragma once

// What every fuzz target sets up once: a scratch working directory of its
// own (removed at exit), standard output thrown away (commits print their
// batches), quiet diagnostic logs, and bounds on every SQLite connection the
// process opens, so that no input can run or grow without end.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vnl::fuzz {

void setUpProcess();

// Called at the start of every input: the work budget of the connections starts afresh.
void startInput();

// True when the input has used up its work budget, so that what failed since
// may have failed for that alone.
bool workBudgetSpent();

// Runs statements, or one query, on a database file directly through
// SQLite; false when that fails. Values come as text, "NULL" for NULL.
using Rows = std::vector<std::vector<std::string>>;
bool execFile(const std::string& path, const std::string& sql);
bool queryFile(const std::string& path, const std::string& sql, Rows& rows);

// Reads the fuzz input piece by piece; past its end every read gives zeros or empty text.
class Input {
public:
    Input(const uint8_t* data, size_t size) : _data(data), _size(size) {}
    uint8_t byte();
    // A text of up to maxLength bytes, its length taken from the input.
    std::string text(size_t maxLength);
    // Everything not read yet.
    std::string rest();
    bool empty() const { return _pos >= _size; }

private:
    const uint8_t* _data;
    size_t _size;
    size_t _pos = 0;
};

// Stops the process with a message: a property the target checks does not hold.
[[noreturn]] void fail(const std::string& what);

}  // namespace vnl::fuzz
