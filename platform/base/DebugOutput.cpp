/*
 * Sends debug text to an installable sink function, or to standard error when none is set, with
 * wide text turned into UTF-8 first.
 */
#include <tzbase/DebugOutput.h>

#include <unistd.h>

#include <memory>
#include <mutex>

#include <tzbase/CodePage.h>

namespace {

struct Sink {
    std::mutex mutex;
    std::shared_ptr<std::function<void(const std::string&)>> function;
};

Sink& TheSink() {
    static Sink* sink = new Sink;  // never destroyed: output may come late in exit
    return *sink;
}

void Emit(const std::string& text) {
    std::shared_ptr<std::function<void(const std::string&)>> function;
    {
        Sink& sink = TheSink();
        std::lock_guard<std::mutex> lock(sink.mutex);
        // The copied pointer keeps the function alive if another thread replaces it meanwhile.
        // Calling it after the lock is released lets a sink print or install another sink without
        // deadlock.
        function = sink.function;
    }
    if (function) {
        (*function)(text);
        return;
    }
    size_t done = 0;
    while (done < text.size()) {
        // write may take only part of the text, so the rest is offered again; an error drops it.
        ssize_t n = write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += (size_t)n;
    }
}

}  // namespace

void OutputDebugStringA(LPCSTR text) {
    if (text) Emit(text);
}

void OutputDebugStringW(LPCWSTR text) {
    if (text) Emit(tzbase::WideToUtf8(text));
}

namespace tzbase {

void SetDebugOutputSink(std::function<void(const std::string&)> sink) {
    Sink& s = TheSink();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.function =
        sink ? std::make_shared<std::function<void(const std::string&)>>(std::move(sink)) : nullptr;
}

}  // namespace tzbase
