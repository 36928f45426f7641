// Making, filling and flushing the files an export worker sends, in the private folder (ReceivedFiles.h).
#include "worker/host/ReceivedFiles.h"
#include "worker/wire/Refusal.h"

#include "base/FileWriting.h"
#include "base/ResourceErrors.h"
#include "worker/host/WorkerFileNames.h"
#include "worker/wire/WorkerLimits.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace pictavo {

ReceivedFiles::ReceivedFiles(std::string folder, std::string baseName, convert::OutputFormat format,
                             const std::set<std::string>& storeStems, std::uint64_t mostBytes)
    : m_folder(std::move(folder)), m_baseName(std::move(baseName)), m_format(format),
      m_storeStems(storeStems), m_mostBytes(mostBytes) {}

ReceivedFiles::~ReceivedFiles() {
    if (m_current >= 0)
        ::close(m_current);
    if (m_folderFd >= 0)
        ::close(m_folderFd);
}

std::string ReceivedFiles::writeError(const std::string& name) const {
    return cannotWriteText(m_folder + "/" + name, errno);
}

bool ReceivedFiles::closeCurrent(std::string& error) {
    if (m_current < 0)
        return true;
    const int fd = m_current;
    m_current = -1;
    return writeAllAndClose(fd, {}, false, error);
}

ReceivedFiles::Verdict ReceivedFiles::start(std::string_view given, std::string& error) {
    const std::string name(given);
    std::string tail;
    const WorkerFileKind kind = workerFileKind(name, m_baseName, m_format, m_storeStems, tail);
    if (kind == WorkerFileKind::Refused || !m_seen.insert(name).second) {
        error = refusedWorkerFile(name);
        return Verdict::Refused;
    }
    if (m_names.size() >= kMostFiles) {
        error = refusalText(Refusal::TooManyFiles, kMostFiles);
        return Verdict::Refused;
    }
    if (!closeCurrent(error))
        return Verdict::NotWritten;
    if (m_folderFd < 0) {
        m_folderFd = ::open(m_folder.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (m_folderFd < 0) {
            error = writeError(name);
            return Verdict::NotWritten;
        }
    }
    // 0666 less the creation mask, as every output is made.
    m_current =
        ::openat(m_folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (m_current < 0) {
        error = writeError(name);
        return Verdict::NotWritten;
    }
    // As the in-process exports do: the texts and pages are flushed to disk before they are published, a
    // PDF and the images beside an output are not.
    if (kind == WorkerFileKind::Main && m_format != convert::OutputFormat::PDF)
        m_durable.push_back(name);
    m_names.push_back(name);
    return Verdict::Taken;
}

ReceivedFiles::Verdict ReceivedFiles::append(std::string_view bytes, std::string& error) {
    if (m_current < 0) {
        error = refusalText(Refusal::MakesNoSense);
        return Verdict::Refused;
    }
    if (bytes.size() > m_mostBytes - m_bytes) {
        error = refusalText(Refusal::MoreThanOutput, m_mostBytes);
        return Verdict::Refused;
    }
    m_bytes += bytes.size();
    while (!bytes.empty()) {
        const ssize_t written = ::write(m_current, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0) {
            error = writeError(m_names.back());
            return Verdict::NotWritten;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return Verdict::Taken;
}

bool ReceivedFiles::finish(std::string& error) {
    if (!closeCurrent(error))
        return false;
    // Only once the worker says it is done: a drawing that fails on the way costs no flushes.
    for (const auto& name : m_durable) {
        const int fd = ::openat(m_folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 || !writeAllAndClose(fd, {}, true, error)) {
            if (fd < 0)
                error = writeError(name);
            return false;
        }
    }
    return true;
}

} // namespace pictavo
