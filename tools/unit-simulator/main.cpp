// corvina-unit-sim: a simulated unit on the other end of a pseudo-terminal (or of a serial
// device), speaking the link protocol of SerQorDL.
#include "CorvinaVersion.h"
#include "FrameParser.h"
#include "LinePacer.h"
#include "MemoryImage.h"
#include "SimulatorOptions.h"
#include "Transcript.h"
#include "UnitControl.h"
#include "WireTime.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace UnitSim;
using namespace SerQor;

namespace {

// The open line. Nothing here closes the descriptors, so they stay open until the process ends.
struct TLine
{
    int Fd = -1;        // what the simulator reads and writes
    int Holder = -1;    // its own handle on the pseudo-terminal's device, so that it never
                        // hangs up while no program has the device open
    std::string Path;
};

// Switches off echo, line editing and character translation, which would alter binary frames.
// CLOCAL ignores the modem control lines and CREAD enables the receiver; the line speed is left as
// found.
bool MakeRaw(int Fd)
{
    termios t{};
    if (tcgetattr(Fd, &t) != 0)
        return false;
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    return tcsetattr(Fd, TCSANOW, &t) == 0;
}

bool OpenPseudoTerminal(TLine& Line, std::string& Error)
{
    Line.Fd = posix_openpt(O_RDWR | O_NOCTTY);
    if (Line.Fd < 0 || grantpt(Line.Fd) != 0 || unlockpt(Line.Fd) != 0) {
        Error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    const char* name = ptsname(Line.Fd);
    if (!name) {
        Error = "cannot name the pseudo-terminal";
        return false;
    }
    // Copied at once, because ptsname returns a buffer that a later call may overwrite.
    Line.Path = name;
    Line.Holder = ::open(name, O_RDWR | O_NOCTTY);
    // Raw mode is set through the device side and holds for whichever program opens that path
    // next, as the holder keeps the terminal alive.
    if (Line.Holder < 0 || !MakeRaw(Line.Holder)) {
        Error = "cannot open " + Line.Path;
        return false;
    }
    // Added to the existing flags, so a read with nothing waiting returns instead of blocking the
    // poll loop.
    fcntl(Line.Fd, F_SETFL, fcntl(Line.Fd, F_GETFL) | O_NONBLOCK);
    return true;
}

bool OpenDevice(TLine& Line, const std::string& Device, std::string& Error)
{
    // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the device from
    // becoming the controlling terminal.
    Line.Fd = ::open(Device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (Line.Fd < 0 || !MakeRaw(Line.Fd)) {
        Error = "cannot open " + Device + ": " + std::strerror(errno);
        return false;
    }
    Line.Path = Device;
    return true;
}

void Reply(const std::string& Text)
{
    std::printf("%s\n", Text.c_str());
    // Standard output is fully buffered on a pipe, so without the flush a program waiting for the
    // reply would not see it.
    std::fflush(stdout);
}

// Collects command lines from a descriptor.
struct TCommandSource
{
    int Fd = -1;
    // The start of a line whose line feed has not arrived yet, kept between reads.
    std::string Pending;

    // False at end of input.
    template <typename F> bool Read(F&& OnLine)
    {
        char buffer[512];
        const ssize_t n = ::read(Fd, buffer, sizeof buffer);
        if (n == 0)
            return false;
        // Nothing to read or an interruption keeps the source open; other errors count as the end
        // of input.
        if (n < 0)
            return errno == EAGAIN || errno == EINTR;
        Pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t eol;
        // One read may hold several lines or part of one: "peek 5\npo" runs "peek 5" and leaves
        // "po" for the next read.
        while ((eol = Pending.find('\n')) != std::string::npos) {
            std::string line = Pending.substr(0, eol);
            Pending.erase(0, eol + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty())
                OnLine(line);
        }
        return true;
    }
};

std::string Describe(const TFrame& F)
{
    return CommandName(F.Command) + " #" + std::to_string(F.Sequence);
}

// Joins the line to the unit: bytes go through the parser, complete requests to the emulator, and
// answers through the fault plan back to the line. Options and transcript are held by reference
// and must outlive it.
class TSimulator
{
public:
    TSimulator(const TSimulatorOptions& Options, TLine Line, TTranscript& Transcript)
        : m_options(Options), m_line(std::move(Line)), m_transcript(Transcript) {}

    TUnitState& State() { return m_state; }

    void OnLineBytes()
    {
        std::uint8_t buffer[512];
        const ssize_t n = ::read(m_line.Fd, buffer, sizeof buffer);
        if (n <= 0)
            return;
        const auto now = TClock::now();
        for (ssize_t i = 0; i < n; ++i) {
            // Stamped before the byte is fed, while the parser is still between frames, so this is
            // the arrival time of the frame's first byte. Frames that come in one read share the
            // same time.
            if (!m_parser.InFrame())
                m_frameStart = now;
            switch (m_parser.Feed(buffer[i])) {
            case TParseResult::Complete:
                // Answered inside the loop, so several requests from one read are served in order,
                // each before the next is parsed.
                OnRequest(m_parser.Frame());
                break;
            case TParseResult::BadChecksum:
                ++m_state.BadFrames;
                m_transcript.Event("request with a bad checksum ignored");
                break;
            case TParseResult::Incomplete:
                break;
            }
        }
    }

private:
    void OnRequest(const TFrame& Request)
    {
        // The quit test also covers requests left in the same buffer after an "after ... quit" has
        // run.
        if (Request.Command & ANSWER_BIT || m_state.Quit)
            return;  // not a request, or the unit is ending
        ++m_state.Requests;
        // Encoded again to give the transcript its bytes and the timing its length.
        const std::vector<std::uint8_t> raw = EncodeFrame(Request);
        m_transcript.Frame("RX", raw, Describe(Request));
        // The request's last byte reaches the unit one line time after its first.
        WaitForLine(m_frameStart, raw.size(), m_options.Baud);
        const auto requestEnd =
            m_options.Baud > 0 ? m_frameStart + std::chrono::microseconds(SerQor::WireTimeMicroseconds(raw.size(), m_options.Baud))
                               : m_frameStart;
        // Leaves before Handle and the fault plan: a silent unit does not carry out the request,
        // no answer number is used up, and waiting "after" commands do not advance.
        if (m_state.Faults.Silent()) {
            m_transcript.Event("silent: no answer");
            return;
        }
        const auto answer = m_state.Unit.Handle(Request, TClock::now());
        if (!answer) {
            m_transcript.Event("identification not answered");
            return;
        }
        const TFrame frame{static_cast<std::uint8_t>(Request.Command | ANSWER_BIT), Request.Sequence,
                           EncodeAnswer(*answer)};
        std::vector<std::uint8_t> bytes = EncodeFrame(frame);
        // Asked once per answer, after Handle has run, so a write whose answer is dropped has
        // still changed the unit. A dropped answer runs the due commands too.
        const TFaultDecision d = m_state.Faults.Next();
        std::string note = Describe(frame) + " status " + std::to_string(answer->Status);
        if (d.Drop) {
            m_transcript.Frame("--", bytes, note + " (dropped)");
            RunDue();
            return;
        }
        if (d.Corrupt) {
            CorruptFrame(bytes.data(), bytes.size());
            note += " (corrupted)";
        }
        if (d.DelayMs > 0) {
            // Blocks the whole poll loop, so commands and signals that arrive meanwhile are
            // handled only after the answer.
            std::this_thread::sleep_for(std::chrono::milliseconds(d.DelayMs));
            note += " (delayed " + std::to_string(d.DelayMs) + " ms)";
        }
        m_transcript.Frame("TX", bytes, note);
        if (!PacedWrite(m_line.Fd, bytes.data(), bytes.size(), m_options.Baud,
                        AnswerStart(requestEnd, TClock::now(), m_options.Baud)))
            m_transcript.Event("answer not delivered: nobody reads the line");
        RunDue();
    }

    // The "after" commands due once this answer has been given.
    void RunDue()
    {
        for (const std::string& reply : RunDueCommands(m_state, m_state.Faults.Counters().Answers))
            m_transcript.Event("after: " + reply);
    }

    const TSimulatorOptions& m_options;
    TLine m_line;
    TTranscript& m_transcript;
    TUnitState m_state;
    TFrameParser m_parser;
    TClock::time_point m_frameStart = TClock::now();
};

// Status 2 is for failures before the unit runs; saving the image at the end passes 1.
int Fail(const std::string& Why, int Status = 2)
{
    std::fprintf(stderr, "corvina-unit-sim: %s\n", Why.c_str());
    return Status;
}

// The unit as the command line describes it: identification, engine, faults, memory.
bool ConfigureUnit(TUnitState& State, const TSimulatorOptions& O, std::string& Error)
{
    State.Unit.SetEraseMs(O.EraseMs);
    State.Unit.Engine().SetRunning(O.EngineRunning);
    if (O.CustomRecord)
        State.Unit.SetCustomIdentification(O.Record);
    else
        State.Unit.SetIdentification(O.Identification);
    for (auto n : O.Drop)
        State.Faults.DropAnswer(n);
    for (auto n : O.Corrupt)
        State.Faults.CorruptAnswer(n);
    for (auto [n, ms] : O.Delay)
        State.Faults.DelayAnswer(n, ms);
    // Latency applies to answers in general, unlike the numbered delays above.
    State.Faults.SetLatency(O.LatencyMs);
    State.Faults.SetSilent(O.Silent);
    // Zero means that no such limit was asked for.
    if (O.SilentAfter)
        State.Faults.SilentAfter(O.SilentAfter);
    // Loaded last, over the factory contents the emulator starts with. Without an image the result
    // is true.
    return O.LoadImage.empty() || LoadMemoryImage(O.LoadImage, State.Unit.Memory(), Error);
}

// The signals that end or change the unit arrive on a descriptor, read in the poll loop.
int TakeSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2})
        sigaddset(&signals, s);
    // Blocking has to come with the descriptor: an unblocked signal would take its default action,
    // such as ending the process, instead of waiting to be read.
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    // Writing to a pipe whose reader has gone then fails with an error instead of killing the
    // simulator.
    std::signal(SIGPIPE, SIG_IGN);
    // Started in the background of a terminal: reading it then fails instead of stopping us.
    std::signal(SIGTTIN, SIG_IGN);
    return signalfd(-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC);
}

bool OpenControlFifo(const std::string& Path, TCommandSource& Control, std::string& Error)
{
    struct stat st{};
    // Whatever already exists at the path is used as it is; a new FIFO is open to its owner only.
    if (stat(Path.c_str(), &st) != 0 && mkfifo(Path.c_str(), 0600) != 0) {
        Error = "cannot create " + Path;
        return false;
    }
    // Opened for writing too, so the FIFO never reports end of input between writers.
    Control.Fd = ::open(Path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (Control.Fd < 0) {
        Error = "cannot open " + Path;
        return false;
    }
    return true;
}

// The simulator's poll loop over the line, standard input, the control FIFO and the signals.
class TEventLoop
{
public:
    TEventLoop(TSimulator& Sim, const TSimulatorOptions& Options, int LineFd, TCommandSource Control,
               int SignalFd, TTranscript& Transcript)
        : m_sim(Sim), m_options(Options), m_lineFd(LineFd), m_control(std::move(Control)),
          m_signalFd(SignalFd), m_transcript(Transcript) {}

    // Until a quit command or signal; false when the line fails for good.
    bool Run()
    {
        while (!m_sim.State().Quit)
            if (!Step())
                return false;
        return true;
    }

private:
    // Indexes into the poll array; the last name is its size and must stay last.
    enum TSource { sLine, sInput, sControl, sSignals, sSourceCount };

    bool Step()
    {
        pollfd fds[sSourceCount];
        fds[sLine] = {m_lineFd, POLLIN, 0};
        fds[sInput] = {m_inputOpen ? STDIN_FILENO : -1, POLLIN, 0};   // poll skips negative ones
        // Without a control FIFO the descriptor is still -1, which poll skips as well.
        fds[sControl] = {m_control.Fd, POLLIN, 0};
        fds[sSignals] = {m_signalFd, POLLIN, 0};
        const int r = ::poll(fds, sSourceCount, Timeout());
        if (r < 0 && errno != EINTR)
            return false;
        // Runs after each wake-up, also on a timeout or an interruption, so an erase ends on time
        // without any request.
        m_sim.State().Unit.Tick(TClock::now());
        // After a timeout or an interruption there are no events to look at.
        if (r <= 0)
            return true;
        // The line comes first: requests received in the same wake-up are answered before a
        // command or signal changes the unit.
        if (!OnLine(fds[sLine].revents))
            return false;
        auto onCommand = [this](const std::string& Line) {
            Reply(RunControlCommand(m_sim.State(), Line));
            m_transcript.Event("command: " + Line);
        };
        // A closed pipe may report only POLLHUP. Read then sees the end of input and m_inputOpen
        // turns false, which takes the descriptor out of the poll; otherwise each poll would
        // return at once.
        if (fds[sInput].revents & (POLLIN | POLLHUP))
            m_inputOpen = m_input.Read(onCommand);
        if (fds[sControl].revents & POLLIN)
            m_control.Read(onCommand);
        if (fds[sSignals].revents & POLLIN)
            OnSignals();
        return true;
    }

    // Until the erase order's deadline, if one runs; else without end.
    int Timeout() const
    {
        const auto erase = m_sim.State().Unit.EraseDeadline();
        if (!erase)
            return -1;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*erase - TClock::now()).count();
        // The cast cuts off fractions, so one is added to avoid waking early: 12.6 ms left gives
        // 12, then 13. Below one millisecond the poll does not wait.
        return left > 0 ? static_cast<int>(left) + 1 : 0;
    }

    // A pseudo-terminal hangs up while no program has it open: wait for the next one. A given
    // device that goes away ends the simulator.
    bool OnLine(short Events)
    {
        // Input is tested before the hang-up, so bytes sent just before the other side closed are
        // still read.
        if (Events & POLLIN) {
            m_sim.OnLineBytes();
        } else if (Events & (POLLHUP | POLLERR)) {
            if (!m_options.Device.empty()) {
                Fail("the device " + m_options.Device + " went away");
                return false;
            }
            // The hang-up is reported again at once on the next poll, so this pause keeps the loop
            // from spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    void OnSignals()
    {
        TUnitState& state = m_sim.State();
        signalfd_siginfo info{};
        // Drains the non-blocking descriptor until nothing is left. Equal signals merge while
        // pending, so two quick SIGUSR1 may toggle silence once.
        while (::read(m_signalFd, &info, sizeof info) == sizeof info) {
            if (info.ssi_signo == SIGUSR1) {
                state.Faults.SetSilent(!state.Faults.Silent());
                m_transcript.Event(state.Faults.Silent() ? "signal: silent" : "signal: back");
            } else if (info.ssi_signo == SIGUSR2) {
                // Takes effect at once, without the busy time of an erase order.
                state.Unit.ResetMemory();
                m_transcript.Event("signal: memory reset");
            } else {
                // The remaining signals taken, SIGINT, SIGTERM and SIGHUP, end the loop normally,
                // so the memory image is still saved.
                state.Quit = true;
            }
        }
    }

    TSimulator& m_sim;
    const TSimulatorOptions& m_options;
    int m_lineFd;
    TCommandSource m_input{STDIN_FILENO, {}};
    TCommandSource m_control;
    int m_signalFd;
    TTranscript& m_transcript;
    bool m_inputOpen = true;
};

int Run(const TSimulatorOptions& O)
{
    TTranscript transcript;
    if (!transcript.Open(O.Transcript))
        return Fail("cannot write the transcript " + O.Transcript);
    TLine line;
    std::string error;
    if (!(O.Device.empty() ? OpenPseudoTerminal(line, error) : OpenDevice(line, O.Device, error)))
        return Fail(error);
    // Both values are copied before line is moved into the simulator.
    const int lineFd = line.Fd;
    const std::string path = line.Path;
    TSimulator sim(O, std::move(line), transcript);
    if (!ConfigureUnit(sim.State(), O, error))
        return Fail(error);
    // Taken before the path is announced, since whoever reads it may send a signal right away.
    const int signalFd = TakeSignals();
    TCommandSource control;
    if (!O.ControlFifo.empty() && !OpenControlFifo(O.ControlFifo, control, error))
        return Fail(error);

    // The first line is the device, for whoever started the simulator.
    Reply(path);
    transcript.Event("unit ready on " + path);
    // Returns on quit or when the line is lost; the memory image is saved in both cases.
    TEventLoop(sim, O, lineFd, std::move(control), signalFd, transcript).Run();
    if (!O.SaveImage.empty() && !SaveMemoryImage(O.SaveImage, sim.State().Unit.Memory(), error))
        return Fail(error, 1);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    TSimulatorOptions options;
    std::string error;
    if (!ParseSimulatorOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "corvina-unit-sim: %s (try --help)\n", error.c_str());
        return 2;
    }
    // Help and version finish here, before a device, transcript or FIFO is touched.
    if (options.Help) {
        PrintUsage(argv[0]);
        return 0;
    }
    if (options.Version) {
        std::printf("corvina-unit-sim %s\n", CORVINA_VERSION_TEXT);
        return 0;
    }
    // Paced bytes are due every half millisecond at 19200 baud: sleep no longer than asked.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    return Run(options);
}
