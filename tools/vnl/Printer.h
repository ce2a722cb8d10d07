#pragma once

// How reports reach the output: as text for people or as one JSON document
// per command. main chooses one printer and hands it every report.

#include <memory>

#include "Commands.h"
#include "Output.h"

namespace vnl::tool {

class Printer : public RowSink, public StepSink {
public:
    virtual void print(const VersionReport& report) = 0;
    virtual void print(const ModelsReport& report) = 0;
    virtual void print(const TablesReport& report) = 0;
    virtual void print(const DiffReport& report) = 0;
    virtual void print(const CreateReport& report) = 0;
    virtual void print(const InfoReport& report) = 0;
    virtual void print(const CheckReport& report) = 0;
    virtual void print(const UpgradeReport& report) = 0;
    // Ends what begin and add wrote.
    virtual void print(const RowsReport& report) = 0;
    // A command that failed before it had a report; the text goes to standard error apart from this.
    virtual void print(const Failure& failure) = 0;
};

// progressLines: a line per upgrade step as it completes.
std::unique_ptr<Printer> makeTextPrinter(Output& out, bool progressLines);
std::unique_ptr<Printer> makeJsonPrinter(Output& out);

}  // namespace vnl::tool
