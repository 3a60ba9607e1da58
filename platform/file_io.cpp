/*
 * Implements whole-file reads and atomic replacement over POSIX descriptors. Each descriptor
 * opened here is held in an Fd, so it is closed on every early return; Release hands it over when
 * the result of close must be checked. Reads go through ReadUpTo, which retries after EINTR and
 * stops at end of file or at the limit. Only ReadFileUpTo turns errno into a Windows error code,
 * through WindowsError and SetLastError. WriteFileAtomically creates a temporary sibling with
 * mkostemp, fills and fsyncs it in FillTemporary, closes it, renames it over the target and then
 * fsyncs the folder so the rename itself lasts.
 */
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/win_types.h"

namespace platform::files {
namespace {

// Closes the descriptor when it goes out of scope.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  // Gives up ownership so the caller can close the descriptor itself and check the result; the
  // destructor then does nothing.
  int Release() {
    const int f = fd;
    fd = -1;
    return f;
  }
};

// Loops because write may take fewer bytes than asked. An interrupted write is retried; any other
// error, or a write of zero bytes, returns false with an unknown number of bytes already written.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Syncing the directory makes a rename inside it last. A failure to open or sync it is ignored,
// and the caller still reports success.
void SyncFolder(const std::filesystem::path& folder) {
  Fd dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dir.fd >= 0) ::fsync(dir.fd);
}

// Writes and syncs the temporary file; false on any error or injected fault.
bool FillTemporary(int fd, std::string_view bytes, mode_t mode, std::optional<size_t> fail_after) {
  // The mode is set on the descriptor before any byte is written, because mkostemp creates the
  // file as 0600.
  if (::fchmod(fd, mode) != 0) return false;
  if (fail_after) {
    // Writes at most fail_after bytes, so a test sees a partial temporary file, then reports
    // failure whatever the write did; this path never fsyncs.
    WriteAll(fd, bytes.substr(0, std::min(*fail_after, bytes.size())));
    return false;  // the injected fault
  }
  return WriteAll(fd, bytes) && ::fsync(fd) == 0;
}

// Up to max_bytes from the descriptor, the string growing only by what each read gave.
std::optional<std::string> ReadUpTo(int fd, size_t max_bytes) {
  std::string bytes;
  // Each read asks for no more than still fits under max_bytes, so the result never exceeds it.
  // For example, with max_bytes 100001 and a longer file, the second read asks for 100001 - 65536
  // = 34465 bytes.
  char chunk[65536];
  while (bytes.size() < max_bytes) {
    const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, max_bytes - bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    // End of file stops the loop early; an empty file gives an empty string, not nullopt.
    if (n == 0) break;
    bytes.append(chunk, static_cast<size_t>(n));
  }
  return bytes;
}

// The Windows error code of a failed open or read.
DWORD WindowsError(int error) {
  // Any errno not listed falls back to ERROR_OPEN_FAILED, including the errno of a failed read
  // other than EIO.
  switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return ERROR_PATH_NOT_FOUND;
    case EACCES: case EPERM: case EISDIR: return ERROR_ACCESS_DENIED;
    case EMFILE: case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EIO: return ERROR_READ_FAULT;
    default: return ERROR_OPEN_FAILED;
  }
}

}  // namespace

std::optional<std::string> ReadFileOrEmpty(const std::filesystem::path& path) {
  Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  // Only a missing file counts as empty; any other open failure, such as EACCES, gives nullopt.
  // The limit is the string's max_size, so in effect there is none.
  if (file.fd < 0) return errno == ENOENT ? std::optional<std::string>("") : std::nullopt;
  return ReadUpTo(file.fd, std::string().max_size());
}

std::optional<std::string> ReadFileUpTo(const std::filesystem::path& path, size_t max_bytes) {
  Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) {
    SetLastError(WindowsError(errno));
    return std::nullopt;
  }
  std::optional<std::string> bytes = ReadUpTo(file.fd, max_bytes);
  // errno is still the one the failed read left, because Fd's close only runs after the return.
  if (!bytes) SetLastError(WindowsError(errno));
  return bytes;
}

std::optional<std::string> ReadRegularFileUpTo(const std::filesystem::path& path, size_t max_bytes) {
  // Non-blocking, so that a pipe at the name cannot hold the open.
  Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)};
  struct stat info {};
  // O_NOFOLLOW makes the open fail on a symbolic link, and the fstat of the opened descriptor
  // rejects pipes, devices and directories.
  if (file.fd < 0 || ::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return ReadUpTo(file.fd, max_bytes);
}

bool CreateFileWith(const std::filesystem::path& path, std::initializer_list<std::span<const uint8_t>> parts,
                    mode_t new_mode) {
  // O_TRUNC empties an existing file before any part is written; new_mode applies only when the
  // file is created.
  Fd file{::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, new_mode)};
  if (file.fd < 0) return false;
  // If a part fails, false is returned and the file stays truncated and partly written.
  for (std::span<const uint8_t> part : parts)
    if (!WriteAll(file.fd, std::string_view(reinterpret_cast<const char*>(part.data()), part.size()))) return false;
  return ::close(file.Release()) == 0;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t new_mode,
                         std::optional<size_t> fail_after) {
  // A bare file name has no parent path, so the temporary file goes in the current folder.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  // The temporary file sits in the same folder, so the rename stays on one file system. mkostemp
  // replaces the six X's in place, which is why temp must be a writable string.
  std::string temp = (folder / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
  Fd file{::mkostemp(temp.data(), O_CLOEXEC)};
  if (file.fd < 0) return false;

  struct stat old {};
  // An existing file keeps all its permission bits, setuid, setgid and sticky included (07777); if
  // stat fails for any reason, new_mode is used.
  const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : new_mode;
  const bool filled = FillTemporary(file.fd, bytes, mode, fail_after);
  const bool closed = ::close(file.Release()) == 0;
  // rename replaces the target in one step, so a reader sees either the old contents or the new.
  // On any failure only the temporary file is unlinked.
  if (!filled || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(folder);
  return true;
}

}  // namespace platform::files
