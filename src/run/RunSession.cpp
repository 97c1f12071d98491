#include "run/RunSession.h"

namespace veilpost {

namespace {

constexpr const char* kLineBreak = "\r\n";

} // namespace

bool pageFileExists(const std::string& path) {
    if (path.empty()) return false;
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

std::string fileNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

RunSession::RunSession(RunHost& host, const StringTable& strings, PageFiles& files)
    : m_host(host), m_strings(strings), m_buffer(*this, files) {
}

bool RunSession::cancelPolled() {
    m_host.pumpEvents();
    if (!m_cancelled) m_cancelled = m_host.cancelRequested();
    if (m_cancelled) m_statistics.cancelled = true;
    return m_cancelled;
}

RunOutcome RunSession::run(const RunMessage& question, const std::vector<std::string>& paths,
                           const FileStep& step, int textCounterId, bool alreadyScrambledIsZero) {
    if (!m_host.confirmStart(question)) return {RunOutcome::Kind::Declined, {}, {}};
    RunOutcome outcome;
    try {
        const std::size_t n = paths.size();
        m_statistics.searchedFiles = n;
        m_host.runStarted(n);
        for (std::size_t f = 1; f <= n; ++f)
            if (!step(f, n, paths[f - 1])) break;
        outcome = m_statistics.cancelled ? cancelledOutcome()
                                         : completedOutcome(textCounterId, alreadyScrambledIsZero);
    } catch (const std::exception& e) {
        outcome = failedOutcome(makeError(0, e.what(), m_path));
    }
    m_host.runFinished(outcome);
    return outcome;
}

void RunSession::recordMissingFile(const std::string& path) {
    m_host.addRecord({RecordKind::MissingFile, fileNameOf(path), path, {}, {}});
    ++m_statistics.failedFiles;
}

bool RunSession::beginPage(std::size_t fileNumber, std::size_t fileCount, const std::string& path) {
    m_path = path;
    m_fileName = fileNameOf(path);
    m_pageFailed = false;
    m_host.pumpEvents();
    m_host.fileStarted(fileNumber, fileCount, m_fileName,
                       counterLabel(str::CurrentProcessingFile, fileNumber, fileCount));
    return m_buffer.LoadDocument(path);
}

void RunSession::savePage() {
    if (m_buffer.SaveDocument(m_path)) m_host.pageWritten(m_path);
}

void RunSession::flushRecords(std::vector<ReplacementRecord>& records) {
    for (const auto& record : records)
        m_host.addRecord(record);
    records.clear();
}

std::string RunSession::counterLabel(int id, std::size_t i, std::size_t n) const {
    return m_strings.text(id) + " [" + std::to_string(i) + "/" + std::to_string(n) + "]";
}

RunOutcome RunSession::completedOutcome(int textFragmentsLabelId,
                                        bool alreadyScrambledIsZero) const {
    const auto line = [this](int id, std::uint64_t value) {
        return m_strings.text(id) + " " + std::to_string(value);
    };
    const RunStatistics& s = m_statistics;
    std::string text = m_strings.text(str::AllFilesProcessed);
    text.append(kLineBreak).append(kLineBreak);
    text.append(m_strings.text(str::Statistics)).append(kLineBreak).append(kLineBreak);
    text.append(line(str::SearchedFiles, s.searchedFiles)).append(kLineBreak);
    text.append(line(str::ReplacedTags, s.replacedTags)).append(kLineBreak);
    text.append(line(textFragmentsLabelId, s.replacedTexts)).append(kLineBreak);
    text.append(
            line(str::AlreadyScrambledTags, alreadyScrambledIsZero ? 0 : s.alreadyScrambledTags))
        .append(kLineBreak);
    text.append(line(str::OtherTags, s.otherTags)).append(kLineBreak);
    text.append(line(str::FailedFiles, s.failedFiles));
    return {RunOutcome::Kind::Completed,
            s,
            {RunMessage::Icon::Information, m_strings.text(str::Complete), text}};
}

RunOutcome RunSession::cancelledOutcome() const {
    return {RunOutcome::Kind::Cancelled,
            m_statistics,
            {RunMessage::Icon::Warning, m_strings.text(str::OperationCancelled),
             m_strings.text(str::OperationCancelledByUser)}};
}

RunOutcome RunSession::failedOutcome(const RunError& error) const {
    return {RunOutcome::Kind::Failed, m_statistics, error.message};
}

RunError RunSession::makeError(int number, const std::string& description,
                               const std::filesystem::path& path) const {
    RunError error{number, description, path, {}};
    std::string text = m_strings.text(str::AnErrorOccured) + kLineBreak + kLineBreak;
    if (!path.empty()) text.append(path.string()).append(": ");
    text.append(description);
    error.message = {RunMessage::Icon::Warning,
                     m_strings.text(str::Error) + " (" + std::to_string(number) + ")", text};
    return error;
}

void RunSession::documentError(const DocumentError& error) {
    if (!m_pageFailed) {
        m_pageFailed = true;
        ++m_statistics.failedFiles;
    }
    m_host.reportError(makeError(error.number, error.description, error.path));
}

} // namespace veilpost
