#pragma once

#include "page/DocumentBuffer.h"
#include "run/RunHost.h"
#include "strings/StringTable.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace veilpost::testing_support {

// The texts the runs of the tests report in.
inline const StringTable kEnglish(Language::English);

// A run host that answers as told and remembers everything it was given.
class ScriptedHost : public RunHost {
public:
    bool answerYes = true;
    // The poll (counted from 1) at which cancel is first requested; 0 never.
    int cancelAtPoll = 0;

    std::optional<RunMessage> question;
    bool started = false;
    std::vector<std::string> files;           // names passed to fileStarted
    std::vector<std::string> captions;        // frame captions
    std::vector<std::string> processedLabels; // every processed-tag label shown
    std::vector<ReplacementRecord> records;
    std::vector<RunError> errors;
    std::vector<std::string> written; // pages written, in order
    std::optional<RunOutcome> outcome;
    int polls = 0;
    int pumps = 0;

    bool confirmStart(const RunMessage& q) override {
        question = q;
        return answerYes;
    }
    void runStarted(std::size_t) override { started = true; }
    void fileStarted(std::size_t, std::size_t, const std::string& name,
                     const std::string& caption) override {
        files.push_back(name);
        captions.push_back(caption);
    }
    void progress(const RunProgress& p) override {
        if (p.processedTagLabel) processedLabels.push_back(*p.processedTagLabel);
    }
    void addRecord(const ReplacementRecord& r) override { records.push_back(r); }
    void pageWritten(const std::string& path, const PageReplacements&) override {
        written.push_back(path);
    }
    void reportError(const RunError& e) override { errors.push_back(e); }
    void pumpEvents() override { ++pumps; }
    bool cancelRequested() override {
        ++polls;
        return cancelAtPoll != 0 && polls == cancelAtPoll;
    }
    void runFinished(const RunOutcome& o) override { outcome = o; }
};

// Pages held in memory; paths listed in `unwritable` fail to write.
class MemoryPageFiles : public PageFiles {
public:
    std::map<std::string, std::string> pages;
    std::set<std::string> unwritable;
    std::vector<std::string> writes;

    std::error_code read(const std::filesystem::path& path, std::string& bytes) override {
        const auto it = pages.find(path.string());
        if (it == pages.end()) return std::make_error_code(std::errc::no_such_file_or_directory);
        bytes = it->second;
        return {};
    }
    std::error_code write(const std::filesystem::path& path, std::string_view bytes,
                          PageWriteNotes&) override {
        writes.push_back(path.string());
        if (unwritable.count(path.string()))
            return std::make_error_code(std::errc::read_only_file_system);
        pages[path.string()] = std::string(bytes);
        return {};
    }
};

} // namespace veilpost::testing_support
