// The faults a trade or configuration server of the local service can be switched to, for tests:
// each answer is withheld, delayed, held until the test releases it, replaced by a frame that is
// no message, or refused by the server (a failure code in the reply's head).
//
// The trade server also takes one hostile form per request kind (the request's message id): the
// connection closed before or after the request was carried out, a late answer, a frame cut or
// with a wrong length, random bytes, a body that does not decrypt or parse, a reply without its
// head or record, under another request or message id, a refusal, order and deal numbers left
// empty, an envelope error of code 0. Every form but the first and the two refusals carries the
// request out first, as a server whose answer is lost on the way would.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

class SimFaults {
public:
    enum class Mode { None, NoAnswer, Late, Damaged, Refuse, Hold };

    enum class Form {
        None,
        CloseOnReceipt,    // closed as soon as the request arrives; nothing carried out
        CarryOutAndClose,  // carried out, then closed without an answer
        Late,              // carried out, answered after LateMs
        CutFrame,          // the whole length, then half of the body, then closed
        LengthHalf,        // a length prefix of half the envelope, then the whole envelope
        LengthZero,        // a length prefix of 0, then the envelope
        LengthHuge,        // a length prefix of 0x7fffffff, then the envelope
        RandomInFrame,     // a correct length prefix around random bytes
        RandomNoPrefix,    // random bytes with no prefix, then closed
        RandomBase64Body,  // the envelope right, its body random Base64 text
        CipherCut,         // the envelope right, its cipher text cut in half
        BodyNotParse,      // a body that decrypts to bytes that are no message
        NoHead,            // the reply without its RspHead
        NoRecord,          // the reply's head alone (a success without its record)
        RequestIdPlusOne,  // the envelope's request id + 1
        OtherMessageId,    // under another reply id (108<->110, 112<->116, 122<->134, 136->112)
        Refuse9001,        // HRspCode 9001 with a text; nothing carried out
        Refuse9002,        // HRspCode 9002 and no text; nothing carried out
        EmptyNumbers,      // success, every order and deal number ""
        ZeroNumbers,       // success, every order and deal number "0"
        ErrorCodeZero,     // an envelope Error of code 0 with a text beside the reply
    };
    static constexpr int kFormCount = static_cast<int>(Form::ErrorCodeZero) + 1;
    static const char* FormName(Form f) {
        static const char* const names[kFormCount] = {
            "None",           "CloseOnReceipt", "CarryOutAndClose", "Late",
            "CutFrame",       "LengthHalf",     "LengthZero",       "LengthHuge",
            "RandomInFrame",  "RandomNoPrefix", "RandomBase64Body", "CipherCut",
            "BodyNotParse",   "NoHead",         "NoRecord",         "RequestIdPlusOne",
            "OtherMessageId", "Refuse9001",     "Refuse9002",       "EmptyNumbers",
            "ZeroNumbers",    "ErrorCodeZero"};
        return names[static_cast<int>(f)];
    }

    static bool FormByName(const std::string& name, Form* form) {
        for (int i = 1; i < kFormCount; ++i)
            if (name == FormName(static_cast<Form>(i))) {
                *form = static_cast<Form>(i);
                return true;
            }
        return false;
    }

    // The hostile form of the answers to one request kind (its request message id); Form::None
    // takes it back. Forms of other kinds stay as they are.
    void SetForm(int requestMsgId, Form form) {
        std::lock_guard<std::mutex> g(m_formLock);
        if (form == Form::None)
            m_forms.erase(requestMsgId);
        else
            m_forms[requestMsgId] = form;
    }
    void ClearForms() {
        std::lock_guard<std::mutex> g(m_formLock);
        m_forms.clear();
    }
    Form FormFor(int requestMsgId) const {
        std::lock_guard<std::mutex> g(m_formLock);
        auto it = m_forms.find(requestMsgId);
        return it == m_forms.end() ? Form::None : it->second;
    }
    // Sleeps ms, or less when the server stops.
    void SleepLate(int ms) {
        std::unique_lock<std::mutex> g(m_holdLock);
        m_holdChanged.wait_for(g, std::chrono::milliseconds(ms), [this] { return m_stopping; });
    }
    // Wakes every late answer and held request at once (the server is going).
    void Interrupt() {
        std::lock_guard<std::mutex> g(m_holdLock);
        m_stopping = true;
        m_holdChanged.notify_all();
    }

    void Set(Mode mode, int lateMs = 0) {
        if (mode == Mode::Hold) {
            std::lock_guard<std::mutex> g(m_holdLock);
            m_released = false;
        }
        m_lateMs = lateMs;
        m_mode = mode;
    }
    Mode Current() const { return m_mode.load(); }
    int LateMs() const { return m_lateMs.load(); }

    // Called by the server before it answers in Mode::Hold: blocks until Release.
    void WaitWhileHeld() {
        std::unique_lock<std::mutex> g(m_holdLock);
        ++m_held;
        m_holdChanged.notify_all();
        m_holdChanged.wait(g, [this] { return m_released; });
        --m_held;
    }
    // Answers every held request (and those arriving later) as the mode left behind says.
    void Release(Mode then = Mode::None) {
        Set(then);
        std::lock_guard<std::mutex> g(m_holdLock);
        m_released = true;
        m_holdChanged.notify_all();
    }
    // The switches that act before a request is read: holds it, withholds or delays the answer, or
    // sends a frame that is no message through sendRaw. False when the request gets no real answer;
    // otherwise mode is the switch then in force.
    bool BeforeAnswer(Mode& mode, const std::function<void(const std::string&)>& sendRaw) {
        mode = Current();
        if (mode == Mode::Hold) {
            WaitWhileHeld();
            mode = Current();
        }
        if (mode == Mode::NoAnswer) return false;
        if (mode == Mode::Late) SleepLate(LateMs());
        if (mode == Mode::Damaged) {
            sendRaw(std::string("\x0a\x05\x08\x01\x12\xff\xff", 7));
            return false;
        }
        return true;
    }
    // Waits (up to the bound) until n requests are held.
    bool WaitHeld(int n, std::chrono::milliseconds bound = std::chrono::seconds(10)) {
        std::unique_lock<std::mutex> g(m_holdLock);
        return m_holdChanged.wait_for(g, bound, [&] { return m_held >= n; });
    }

private:
    std::atomic<Mode> m_mode{Mode::None};
    std::atomic<int> m_lateMs{0};
    std::mutex m_holdLock;
    std::condition_variable m_holdChanged;
    int m_held = 0;
    bool m_released = false;
    bool m_stopping = false;
    mutable std::mutex m_formLock;
    std::map<int, Form> m_forms;
};
