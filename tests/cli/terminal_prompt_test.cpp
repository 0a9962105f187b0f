/*
 * Drives TerminalPrompt, the question asked when an output file already exists. Answers are
 * written into a pipe it reads, and what it prints lands in a memory stream. Each case closes the
 * pipe's write end after its input, so running out of input ends the question. The test checks
 * both the returned answer and the name left in Ask's in/out argument.
 */
#include "terminal_prompt.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace cli;
using converter::ConflictAnswer;

namespace {

struct Pipe {
    Pipe() { EXPECT_EQ(pipe(fds), 0); }
    ~Pipe() {
        close(fds[0]);
        if (fds[1] >= 0)
            close(fds[1]);
    }
    void Write(const std::string& s) { ASSERT_EQ(write(fds[1], s.data(), s.size()), static_cast<ssize_t>(s.size())); }
    // Setting fds[1] to -1 stops the destructor from closing the write end a second time.
    void CloseWrite() {
        close(fds[1]);
        fds[1] = -1;
    }
    int fds[2];
};

struct Output {
    Output() : file(open_memstream(&buf, &len)) {}
    ~Output() {
        std::fclose(file);
        std::free(buf);
    }
    std::string Text() {
        std::fflush(file);
        return std::string(buf, len);
    }
    char* buf = nullptr;
    size_t len = 0;
    FILE* file;
};

}  // namespace

TEST(TerminalPrompt, AnswersByLetter) {
    // Letters match regardless of case ('O'). Enter on the letter, then Enter on the name, keeps
    // the suggestion. Running out of input cancels and leaves the name unchanged.
    const struct {
        const char* input;
        bool overwriteAllowed;
        ConflictAnswer answer;
        const char* name;
    } cases[] = {
        {"\n\n", true, ConflictAnswer::Rename, "clip (1)"},            // Enter twice: the suggestion
        {"r\nmy cut\n", true, ConflictAnswer::Rename, "my cut"},
        {"a\n\n", true, ConflictAnswer::AlwaysRename, "clip (1)"},
        {"o\n", true, ConflictAnswer::Overwrite, "clip (1)"},
        {"w\n", true, ConflictAnswer::AlwaysOverwrite, "clip (1)"},
        {"c\n", true, ConflictAnswer::Cancel, "clip (1)"},
        {"x\nO\n", true, ConflictAnswer::Overwrite, "clip (1)"},      // unknown letters ask again
        {"o\nr\n../up\nok\n", false, ConflictAnswer::Rename, "ok"},   // no overwriting a source; bad names asked again
        {"r\n", true, ConflictAnswer::Cancel, "clip (1)"},            // input ends mid-question
        {"", true, ConflictAnswer::Cancel, "clip (1)"},
    };
    for (const auto& c : cases) {
        Pipe pipe;
        pipe.Write(c.input);
        // Without this close, a read after the last answer would block instead of seeing end of
        // input.
        pipe.CloseWrite();
        Output out;
        TerminalPrompt prompt(pipe.fds[0], out.file);
        std::string name = "clip (1)";
        EXPECT_EQ(prompt.Ask("/out/clip.mp4", name, c.overwriteAllowed), c.answer) << c.input;
        EXPECT_EQ(name, c.name) << c.input;
        EXPECT_NE(out.Text().find("The file already exists:\n  /out/clip.mp4"), std::string::npos);
    }
}

TEST(TerminalPrompt, AbortCancelsAWaitingQuestion) {
    Pipe pipe;  // nothing is ever typed
    Output out;
    TerminalPrompt prompt(pipe.fds[0], out.file);
    // The timer can fire only while Ask is waiting, so Ask has to process Qt events. Active is
    // true at that moment and false once Ask returns Cancel.
    QTimer::singleShot(50, &prompt, [&] {
        EXPECT_TRUE(prompt.Active());
        prompt.Abort();
    });
    std::string name = "clip (1)";
    EXPECT_EQ(prompt.Ask("/out/clip.mp4", name, true), ConflictAnswer::Cancel);
    EXPECT_FALSE(prompt.Active());
}
