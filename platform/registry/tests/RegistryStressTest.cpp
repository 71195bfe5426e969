// Several processes changing one registry file at once, and writers that die
// in the middle of a write: afterwards the file parses and holds every
// registration that a finished update made.
#include "platform/registry/RegistryFaults.h"
#include "platform/registry/RegistryFile.h"
#include "platform/registry/SelfRegistration.h"

#include "TemporaryRegistry.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace movrel::platform {
namespace {

using testing::TemporaryRegistry;

// Each worker makes 52 updates: one permanent registration, 25 rounds of registering and
// unregistering, and one final registration. Eight workers therefore make 416 updates, in
// competition with the reader, the looping writer and the writers that kill themselves.
constexpr int kWorkers = 8;
constexpr int kRoundsPerWorker = 25;
constexpr int kReads = 300;
// A child that has not finished by then is stuck: SIGALRM ends it and the test fails.
constexpr unsigned kChildTimeLimitSeconds = 60;

// Exit codes of the children, so that the parent can say what went wrong.
enum ChildResult {
    // The failure codes lie within the 0 to 255 range that an exit status can carry to the parent.
    kChildOk = 0,
    kUpdateFailed = 10,
    kReadFailed = 11,
    kOwnRegistrationMissing = 12,
    kOwnRegistrationStillThere = 13,
    kPermanentRegistrationLost = 14,
};

// Derives a fixed identifier from two numbers: ClassId(2, 5) gives
// "{00000002-0000-4000-8000-000000000005}". The text is already canonical, so it can be compared
// with what the document returns. The group keeps the processes apart: 1 and 2 are for workers, 3
// for the writers that kill themselves, 4 for the looping writer and 9 for the last update. No two
// processes register the same class, so a missing one cannot be blamed on another process removing
// it.
std::string ClassId(int group, int number)
{
    char text[64];
    std::snprintf(text, sizeof text, "{%08X-0000-4000-8000-%012X}", group, number);
    return text;
}

std::string PermanentClass(int worker)
{
    return ClassId(1, worker);
}
std::string CyclingClass(int worker)
{
    return ClassId(2, worker);
}

// Registration goes through the self-registration calls, into the registry
// that MOVREL_REGISTRY names (the children inherit it).
bool Register(const RegistryFile&, const std::string& classId)
{
    ControlClassDescription description;
    // The result is dereferenced unchecked, which relies on classId coming from ClassId and so
    // being well formed.
    description.classId = *com::ParseGuid(classId);
    // Takes the first and the last group of digits out of the identifier, skipping the brace and
    // the dashes. For ClassId(2, 5) this gives "Stress.C00000002_000000000005", which is unique
    // for each class and, with 29 characters, within the ProgID limit of 39.
    description.progId = "Stress.C" + classId.substr(1, 8) + "_" + classId.substr(25, 12);
    description.typeName = u"Stress";
    description.registrationFlags = kRegisterApartmentThreading;
    description.modulePath = "/opt/stress/libstress.so";
    return RegisterControlClass(description);
}

// The ProgID has to be built exactly as in Register, since it is passed along to have its mapping
// removed together with the class.
bool Unregister(const RegistryFile&, const std::string& classId)
{
    return UnregisterClass(*com::ParseGuid(classId), "Stress.C" + classId.substr(1, 8) + "_" + classId.substr(25, 12));
}

// An empty result means that the file could not be read, which is different from false, where it
// was read and the class is not in it. Callers must test for the first before looking at the
// value.
std::optional<bool> IsRegistered(const RegistryFile& file, const std::string& classId)
{
    const auto document = file.Read(nullptr);
    if (!document)
        return std::nullopt;
    return document->FindClass(classId).has_value();
}

// Registers a permanent class once, then keeps adding and removing a second one and reads the file
// after each step. Only this process touches the two classes, so whatever it has just written must
// be visible in the next read, however many other writers came in between. An update lost to
// another process shows up as a class missing or still present.
int WorkerMain(const RegistryFile& file, int worker)
{
    if (!Register(file, PermanentClass(worker)))
        return kUpdateFailed;
    for (int round = 0; round < kRoundsPerWorker; ++round) {
        if (!Register(file, CyclingClass(worker)))
            return kUpdateFailed;
        auto present = IsRegistered(file, CyclingClass(worker));
        if (!present)
            return kReadFailed;
        if (!*present)
            return kOwnRegistrationMissing;
        if (!Unregister(file, CyclingClass(worker)))
            return kUpdateFailed;
        present = IsRegistered(file, CyclingClass(worker));
        if (!present)
            return kReadFailed;
        if (*present)
            return kOwnRegistrationStillThere;
        // An empty result also differs from true, so a failed read is reported with this code as
        // well.
        if (IsRegistered(file, PermanentClass(worker)) != std::optional<bool>(true))
            return kPermanentRegistrationLost;
    }
    // The cycling class is registered once more so that the parent can expect it in the final
    // document.
    return Register(file, CyclingClass(worker)) ? kChildOk : kUpdateFailed;
}

// Reads without pause while others write. A single failed read ends it with an error, so a
// half-written file must never be visible under the registry's name.
int ReaderMain(const RegistryFile& file)
{
    for (int i = 0; i < kReads; ++i)
        if (!file.Read(nullptr))
            return kReadFailed;
    return kChildOk;
}

// A writer that kills itself at `stage` of its write.
int SelfKillingWriterMain(const RegistryFile& file, const std::string& classId, RegistryWriteStage stage)
{
    // Static because the hook captures nothing. Each of these writers is a process of its own, so
    // they do not overwrite each other's stage.
    static RegistryWriteStage s_stage;
    s_stage = stage;
    SetRegistryWriteHook([](RegistryWriteStage reached) {
        // SIGKILL cannot be caught, so no destructor or clean-up code runs and the temporary file
        // and the lock are left as they are at that moment.
        if (reached == s_stage)
            ::raise(SIGKILL);
    });
    Register(file, classId);
    return kChildOk;  // not reached: the hook kills first
}

// Registers and unregisters in a loop, writing a byte to `progress` after each
// finished update, until the parent kills it.
int LoopingWriterMain(const RegistryFile& file, int progress)
{
    for (int round = 0;; ++round) {
        // Alternating between the two means that each round changes the document. Repeating the
        // same registration would leave it unchanged and skip the write.
        const bool ok = (round % 2 == 0) ? Register(file, ClassId(4, 1)) : Unregister(file, ClassId(4, 1));
        if (!ok)
            return kUpdateFailed;
        const char tick = 1;
        if (::write(progress, &tick, 1) != 1)
            return kUpdateFailed;
    }
}

// Runs `body` in a forked child and ends the child with its result. The alarm is set after the
// fork because a child does not inherit pending alarms. _exit is used so that the child does not
// run the exit handlers or flush the output buffers it copied from the test process. The parent
// gets the process number, or -1 if the fork failed.
pid_t StartChild(const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(kChildTimeLimitSeconds);
        ::_exit(body());
    }
    return pid;
}

// Says how a child ended. Either `exited` is set and exitCode is valid, or `signal` holds the
// signal that ended it; the defaults stand for neither.
struct ChildEnd {
    bool exited = false;
    int exitCode = -1;
    int signal = 0;
};

ChildEnd WaitFor(pid_t pid)
{
    int status = 0;
    // An interrupted wait is repeated, since giving up would leave the child unreaped and its
    // result unknown.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ChildEnd end;
    if (WIFEXITED(status)) {
        end.exited = true;
        end.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        end.signal = WTERMSIG(status);
    }
    return end;
}

std::vector<std::string> TemporaryFilesBeside(const std::string& path)
{
    std::vector<std::string> names;
    const std::string prefix = std::filesystem::path(path).filename().string() + ".tmp-";
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) == 0)
            names.push_back(name);
    }
    return names;
}

// Starts all the children, kills the looping writer at a random point, and waits for the rest
// before it judges the file. The seed is added to failure messages; it fixes only the number of
// updates before the kill, not the way the processes interleave.
TEST(RegistryStress, ConcurrentWritersAndKilledWritersLoseNothing)
{
    TemporaryRegistry registry;
    const RegistryFile file = registry.File();

    std::random_device seedSource;
    const unsigned seed = seedSource();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);

    int progress[2];
    ASSERT_EQ(::pipe(progress), 0);
    // Parent and child each close the end of the pipe they do not use. The parent closes its write
    // end before the other children are forked, so they do not inherit it, and the read loop below
    // sees the end of the pipe if the looping writer dies early.
    const pid_t looping = StartChild([&] {
        ::close(progress[0]);
        return LoopingWriterMain(file, progress[1]);
    });
    ASSERT_GT(looping, 0);
    ::close(progress[1]);

    std::vector<pid_t> workers;
    for (int worker = 0; worker < kWorkers; ++worker)
        workers.push_back(StartChild([&, worker] { return WorkerMain(file, worker); }));
    const pid_t reader = StartChild([&] { return ReaderMain(file); });

    const std::string diesPartlyWritten = ClassId(3, 1);
    const std::string diesBeforeRename = ClassId(3, 2);
    const std::string diesAfterRename = ClassId(3, 3);
    const pid_t killers[] = {
        StartChild([&] {
            return SelfKillingWriterMain(file, diesPartlyWritten, RegistryWriteStage::TemporaryFilePartlyWritten);
        }),
        StartChild(
            [&] { return SelfKillingWriterMain(file, diesBeforeRename, RegistryWriteStage::TemporaryFileComplete); }),
        StartChild([&] { return SelfKillingWriterMain(file, diesAfterRename, RegistryWriteStage::Replaced); }),
    };

    // Kill the looping writer after a random number of finished updates: it
    // may be anywhere in its next one, lock held or not.
    const int updatesBeforeKill = std::uniform_int_distribution<int>(1, 40)(random);
    // Counts one byte for each finished update. The loop also stops at the end of the pipe or on a
    // real read error, so a writer that failed early cannot block the test; an interrupted read is
    // simply tried again.
    for (int seen = 0; seen < updatesBeforeKill;) {
        char tick;
        const ssize_t got = ::read(progress[0], &tick, 1);
        if (got == 1)
            ++seen;
        else if (got == 0 || errno != EINTR)
            break;
    }
    ::kill(looping, SIGKILL);
    ::close(progress[0]);
    // A signal other than SIGKILL, or none, means that the writer stopped before the parent killed
    // it, and then the exit code gives the reason.
    const ChildEnd loopingEnd = WaitFor(looping);
    EXPECT_EQ(loopingEnd.signal, SIGKILL) << "the looping writer ended by itself, code " << loopingEnd.exitCode;

    for (int worker = 0; worker < kWorkers; ++worker) {
        const ChildEnd end = WaitFor(workers[worker]);
        EXPECT_TRUE(end.exited && end.exitCode == kChildOk)
            << "worker " << worker << ": exit code " << end.exitCode << ", signal " << end.signal;
    }
    const ChildEnd readerEnd = WaitFor(reader);
    EXPECT_TRUE(readerEnd.exited && readerEnd.exitCode == kChildOk)
        << "reader: exit code " << readerEnd.exitCode << ", signal " << readerEnd.signal;
    for (pid_t killer : killers)
        EXPECT_EQ(WaitFor(killer).signal, SIGKILL);

    std::string error;
    // All children have been waited for by now, so the document shows the final state and nothing
    // can change it during the checks.
    const auto document = file.Read(&error);
    ASSERT_TRUE(document) << error;
    for (int worker = 0; worker < kWorkers; ++worker) {
        EXPECT_TRUE(document->FindClass(PermanentClass(worker))) << "worker " << worker;
        const auto final = document->FindClass(CyclingClass(worker));
        ASSERT_TRUE(final) << "worker " << worker;
        EXPECT_EQ(final->typeName, "Stress");
        // Checks the mapping from the ProgID back to the class as well, since an update could keep
        // the class entry and still lose the name that leads to it.
        EXPECT_EQ(document->ClassIdForProgId(final->progId), CyclingClass(worker));
    }
    // Only the writer that died after the replacement had taken effect may have left its class
    // behind. The other two were killed while their changes existed only in a temporary file.
    EXPECT_FALSE(document->FindClass(diesPartlyWritten));
    EXPECT_FALSE(document->FindClass(diesBeforeRename));
    EXPECT_TRUE(document->FindClass(diesAfterRename));

    // The writers that died left temporary files; the next writer clears them.
    ASSERT_TRUE(Register(file, ClassId(9, 9)));
    EXPECT_TRUE(TemporaryFilesBeside(file.Path()).empty());
}

}  // namespace
}  // namespace movrel::platform
