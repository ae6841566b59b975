/*
 * Drives a Qt text widget through the Windows edit control interface: a QPlainTextEdit when
 * ES_MULTILINE is set at creation, otherwise a QLineEdit. Many public methods just send an EM_ or
 * WM_ message to the control's own window, and DefWindowProc turns it into calls on whichever
 * widget exists. Changes travel the other way through the widget's textChanged signal, which finds
 * the control by its handle and notifies the parent. Typed characters arrive as WM_CHAR and take
 * either the native delivery path or InsertChar.
 */
#include <tzwin/CEdit.h>

#include "ControlNotify.h"

#include <tzwin/private/NativeControl.h>

#include <tzwin/Keyboard.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <cwctype>

IMPLEMENT_DYNAMIC(CEdit, CWnd)

namespace {
// Line and Multi return null when there is no widget or it is of the other class, so callers learn
// the kind of edit by testing which one is non-null.
QLineEdit* Line(const CWnd* w) {
    return qobject_cast<QLineEdit*>(tzwin::WidgetOf(w));
}
QPlainTextEdit* Multi(const CWnd* w) {
    return qobject_cast<QPlainTextEdit*>(tzwin::WidgetOf(w));
}
QString TextOf(const CWnd* w) {
    if (QLineEdit* l = Line(w)) return l->text();
    // The widget separates lines with a bare LF while Windows callers expect CR LF, so "a\nb" is
    // reported as four characters.
    if (QPlainTextEdit* m = Multi(w)) return m->toPlainText().replace("\n", "\r\n");
    return QString();
}
}  // namespace

CEdit::~CEdit() {
    // The window has to go while the object is still a CEdit: once the base destructor runs,
    // virtual calls no longer reach the overrides here.
    if (m_hWnd) DestroyWindow();
}

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(L"EDIT", nullptr, dwStyle, rect, pParentWnd, nID);
}

struct CEdit::Native : tzwin::NativeControl {
    QWidget* CreateWidget(CWnd* wnd, QWidget* parent) const override;
};

const tzwin::NativeControl* CEdit::GetNativeControl() const {
    // One descriptor serves every edit control; what differs per window comes in through the wnd
    // argument of CreateWidget.
    static const Native native;
    return &native;
}

QWidget* CEdit::Native::CreateWidget(CWnd* wnd, QWidget* parent) const {
    auto* self = static_cast<CEdit*>(wnd);
    DWORD s = self->Private()->style;
    bool frame = (s & WS_BORDER) || (self->Private()->exStyle & WS_EX_CLIENTEDGE);
    // The slot keeps the handle, not the object pointer, and looks it up at each signal. If the
    // handle no longer leads to a CEdit, the signal is ignored.
    HWND h = self->m_hWnd;
    auto changed = [h] {
        if (auto* e = dynamic_cast<CEdit*>(CWnd::FromHandle(h))) e->Notify(EN_CHANGE);
    };
    if (s & ES_MULTILINE) {
        auto* e = new QPlainTextEdit(parent);
        e->setReadOnly(s & ES_READONLY);
        e->setFrameShape(frame ? QFrame::StyledPanel : QFrame::NoFrame);
        e->setContextMenuPolicy(Qt::NoContextMenu);
        // Tab moves the focus instead of being typed; a tab that still arrives as WM_CHAR is
        // inserted by InsertChar.
        e->setTabChangesFocus(true);
        QObject::connect(e, &QPlainTextEdit::textChanged, e, changed);
        return e;
    }
    auto* e = new QLineEdit(parent);
    e->setFrame(frame);
    e->setReadOnly(s & ES_READONLY);
    e->setContextMenuPolicy(Qt::NoContextMenu);
    if (s & ES_PASSWORD) {
        e->setEchoMode(QLineEdit::Password);
        self->m_passwordChar = L'*';
    }
    // With both ES_CENTER and ES_RIGHT set, centring wins because it is tested first.
    Qt::Alignment a = Qt::AlignVCenter | Qt::AlignLeft;
    if (s & ES_CENTER)
        a = Qt::AlignVCenter | Qt::AlignHCenter;
    else if (s & ES_RIGHT)
        a = Qt::AlignVCenter | Qt::AlignRight;
    e->setAlignment(a);
    QObject::connect(e, &QLineEdit::textChanged, e, changed);
    return e;
}

void CEdit::Notify(UINT code) {
    tzwin::NotifyParentCommand(this, code);
}

// Applies one character code by hand, for input that WM_CHAR does not leave to the native path.
// Control codes are dealt with first, and what remains is inserted as text, replacing a selection
// if there is one.
void CEdit::InsertChar(UINT ch) {
    QLineEdit* l = Line(this);
    QPlainTextEdit* m = Multi(this);
    if (!l && !m) return;
    bool readOnly = l ? l->isReadOnly() : m->isReadOnly();
    // Selecting changes no text, so this comes before the read-only test and works in read-only
    // edits too.
    if (ch == 1) {  // Ctrl+A
        if (l)
            l->selectAll();
        else
            m->selectAll();
        return;
    }
    if (readOnly) return;
    // Both calls delete the selection if there is one, else the character before the caret.
    // textCursor() returns a copy, but deleting through it edits the document itself.
    if (ch == 8) {
        if (l)
            l->backspace();
        else
            m->textCursor().deletePreviousChar();
        return;
    }
    // Enter becomes a line break in a multi-line edit and is dropped in a single-line one.
    if (ch == 13 || ch == 10) {
        if (m) m->insertPlainText("\n");
        return;
    }
    // Of the control codes left, only tab (9) in a multi-line edit counts as text.
    if (ch < 32 && !(ch == 9 && m)) return;
    DWORD s = GetStyle();
    if (s & ES_UPPERCASE) ch = (UINT)std::towupper((wint_t)ch);
    if (s & ES_LOWERCASE) ch = (UINT)std::towlower((wint_t)ch);
    char32_t c = (char32_t)ch;
    QString text = QString::fromUcs4(&c, 1);
    if (l) {
        l->insert(text);
    } else {
        // QPlainTextEdit has no maximum length of its own, so the limit is tested here, while
        // QLineEdit enforces the one given to setMaxLength. With m_limit at 10, a character is
        // dropped once the text holds 10; zero means no limit.
        if (m_limit && m->toPlainText().size() >= (int)m_limit) return;
        m->insertPlainText(text);
    }
}

LRESULT CEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    QLineEdit* l = Line(this);
    QPlainTextEdit* m = Multi(this);
    // Without a widget there is nothing to translate to, so the base class answers. Past this
    // point exactly one of l and m is non-null, which is why the cases test only l.
    if (!l && !m) return CWnd::DefWindowProc(message, wParam, lParam);
    bool password = l && l->echoMode() != QLineEdit::Normal;
    bool readOnly = l ? l->isReadOnly() : m->isReadOnly();
    switch (message) {
        case WM_SETTEXT: {
            // The reverse of TextOf: CR LF is folded to LF for the multi-line widget.
            QString t = tzwin::ToQ(reinterpret_cast<LPCWSTR>(lParam));
            if (l)
                l->setText(t);
            else
                m->setPlainText(t.replace("\r\n", "\n"));
            return TRUE;
        }
        case WM_GETTEXTLENGTH:
            // Counted in wchar_t units. Where wchar_t is 32 bits wide, a character outside the
            // 16-bit range counts once, although QString stores it as two.
            return TextOf(this).toStdWString().size();
        case WM_GETTEXT:
            return tzwin::CopyText(TextOf(this), wParam, lParam);
        case EM_LIMITTEXT:
            m_limit = (UINT)wParam;
            // Zero restores 32767, the default of QLineEdit, and EM_GETLIMITTEXT then reports that
            // value. Lowering the maximum also truncates text that is already longer.
            if (l) l->setMaxLength(m_limit ? (int)m_limit : 32767);
            return 0;
        case EM_GETLIMITTEXT:
            return m_limit ? m_limit : (l ? l->maxLength() : 0x7FFFFFFE);
        case EM_SETSEL: {
            int start = (int)(INT_PTR)wParam, end = (int)lParam;
            int len = (int)TextOf(this).size();
            if (start < 0) {
                if (l) l->deselect();
                return 0;
            }
            // A negative end stands for the end of the text: a range of 0 to -1 on "hello" selects
            // 0 to 5 in a single-line edit.
            if (end < 0 || end > len) end = len;
            if (l) {
                // Qt takes a start and a length, and the length may be negative: 4 to 1 becomes
                // start 4, length -3, selected backwards.
                l->setSelection(std::min(start, len), end - std::min(start, len));
                if (start == end) l->setCursorPosition(std::min(start, len));
            } else {
                // The first setPosition drops the anchor and the second drags the selection from
                // it. The cursor is a copy, so nothing shows until setTextCursor hands it back.
                QTextCursor c = m->textCursor();
                c.setPosition(std::min(start, len));
                c.setPosition(end, QTextCursor::KeepAnchor);
                m->setTextCursor(c);
            }
            return 0;
        }
        case EM_GETSEL: {
            int s = 0, e = 0;
            if (l) {
                if (l->hasSelectedText()) {
                    s = l->selectionStart();
                    e = s + (int)l->selectedText().size();
                } else {
                    // Without a selection both ends are the caret position.
                    s = e = l->cursorPosition();
                }
            } else {
                QTextCursor c = m->textCursor();
                s = c.selectionStart();
                e = c.selectionEnd();
            }
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = (DWORD)s;
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = (DWORD)e;
            // The result packs two 16-bit halves, start in the low one: 3 to 7 gives 0x00070003.
            // Positions above 65535 come through whole only by the two optional pointers.
            return MAKELONG(s, e);
        }
        case EM_REPLACESEL: {
            QString t = tzwin::ToQ(reinterpret_cast<LPCWSTR>(lParam));
            if (l)
                l->insert(t);
            else
                m->insertPlainText(t);
            return 0;
        }
        case EM_SETREADONLY:
            if (l)
                l->setReadOnly(wParam != 0);
            else
                m->setReadOnly(wParam != 0);
            // Keeps the stored style in step with the widget, since both hold the read-only state.
            if (Private()) {
                if (wParam)
                    Private()->style |= ES_READONLY;
                else
                    Private()->style &= ~ES_READONLY;
            }
            return TRUE;
        case EM_SETMARGINS:
            if (l) {
                // wParam tells which sides to change, and a side not named keeps its present
                // margin. The left value sits in the low word, the right one in the high word.
                QMargins mg = l->textMargins();
                if (wParam & EC_LEFTMARGIN) mg.setLeft(LOWORD(lParam));
                if (wParam & EC_RIGHTMARGIN) mg.setRight(HIWORD(lParam));
                l->setTextMargins(mg);
            }
            return 0;
        case EM_SETPASSWORDCHAR:
            // The character is only remembered for GetPasswordChar; Qt picks the mask it draws.
            // Zero turns masking off.
            m_passwordChar = (wchar_t)wParam;
            if (l) l->setEchoMode(wParam ? QLineEdit::Password : QLineEdit::Normal);
            return 0;
        case WM_CHAR: {
            UINT ch = (UINT)wParam;
            // These are the codes of Ctrl+V, Ctrl+C and Ctrl+X. Sending the clipboard messages
            // puts the keys under the same password and read-only checks as the Paste, Copy and
            // Cut methods.
            if (ch == 0x16 || ch == 3 || ch == 0x18) {
                tzwin::SwallowNative(this, WM_CHAR);
                SendMessage(ch == 0x16 ? WM_PASTE : ch == 3 ? WM_COPY : WM_CUT);
                return 0;
            }
            DWORD s = GetStyle();
            // Only printable characters are filtered, so backspace (8) and other control codes
            // still get through.
            if ((s & ES_NUMBER) && ch >= 32 && !(ch >= '0' && ch <= '9')) {
                tzwin::SwallowNative(this, WM_CHAR);
                return 0;
            }
            // Forced case needs the mapping in InsertChar, and read-only needs its early return,
            // so neither may take the native path. Enter, Escape and Tab also go to InsertChar,
            // which decides per widget kind whether they insert anything.
            bool emulate = (s & (ES_UPPERCASE | ES_LOWERCASE)) || readOnly;
            if (!emulate && tzwin::NativePending(this, WM_CHAR) && ch != 13 && ch != 27 &&
                ch != 9) {
                Private()->DeliverNativeNow();
                return 0;
            }
            tzwin::SwallowNative(this, WM_CHAR);
            InsertChar(ch);
            return 0;
        }
        case WM_KEYDOWN:
            // A negative GetKeyState means the key is down. Shift+Insert and Shift+Delete are the
            // older keys for paste and cut.
            if (wParam == VK_INSERT && GetKeyState(VK_SHIFT) < 0) {
                tzwin::SwallowNative(this, WM_KEYDOWN);
                SendMessage(WM_PASTE);
                return 0;
            }
            if (wParam == VK_DELETE && GetKeyState(VK_SHIFT) < 0) {
                tzwin::SwallowNative(this, WM_KEYDOWN);
                SendMessage(WM_CUT);
                return 0;
            }
            return CWnd::DefWindowProc(message, wParam, lParam);
        case WM_PASTE:
            if (password || readOnly) return 0;
            if (l)
                l->paste();
            else
                m->paste();
            return 0;
        case WM_COPY:
            // Hidden text must not reach the clipboard, so password fields refuse to copy;
            // read-only ones allow it because nothing changes.
            if (password) return 0;
            if (l)
                l->copy();
            else
                m->copy();
            return 0;
        case WM_CUT:
            if (password || readOnly) return 0;
            if (l)
                l->cut();
            else
                m->cut();
            return 0;
        case WM_CLEAR:
            if (readOnly) return 0;
            if (l)
                l->del();
            else
                m->textCursor().removeSelectedText();
            return 0;
        case WM_SETFOCUS:
            Notify(EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            Notify(EN_KILLFOCUS);
            return 0;
        case WM_SETCURSOR:
            tzwin::WidgetOf(this)->setCursor(Qt::IBeamCursor);
            return TRUE;
        default:
            return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL) {
    SendMessage(EM_SETSEL, (WPARAM)nStartChar, nEndChar);
}
void CEdit::SetSel(DWORD dwSelection, BOOL b) {
    // The casts to short keep the sign, so a high word of 0xFFFF becomes -1, meaning the end of
    // the text, and not 65535.
    SetSel((short)LOWORD(dwSelection), (short)HIWORD(dwSelection), b);
}
void CEdit::GetSel(int& s, int& e) const {
    // Takes the packed result, so both positions are limited to 16 bits.
    DWORD r = (DWORD)::SendMessage(m_hWnd, EM_GETSEL, 0, 0);
    s = LOWORD(r);
    e = HIWORD(r);
}
DWORD CEdit::GetSel() const {
    return (DWORD)::SendMessage(m_hWnd, EM_GETSEL, 0, 0);
}
void CEdit::ReplaceSel(LPCWSTR t, BOOL) {
    SendMessage(EM_REPLACESEL, 0, (LPARAM)t);
}
void CEdit::LimitText(int nChars) {
    SendMessage(EM_LIMITTEXT, (WPARAM)nChars, 0);
}
UINT CEdit::GetLimitText() const {
    return (UINT)::SendMessage(m_hWnd, EM_GETLIMITTEXT, 0, 0);
}
BOOL CEdit::SetReadOnly(BOOL b) {
    return (BOOL)SendMessage(EM_SETREADONLY, b, 0);
}
void CEdit::SetMargins(UINT l, UINT r) {
    SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(l, r));
}
void CEdit::SetPasswordChar(wchar_t ch) {
    SendMessage(EM_SETPASSWORDCHAR, ch, 0);
}
wchar_t CEdit::GetPasswordChar() const {
    return m_passwordChar;
}
int CEdit::GetLineCount() const {
    // Blocks are paragraphs: a wrapped line counts once, and an empty document still has one
    // block.
    if (QPlainTextEdit* m = Multi(this)) return m->blockCount();
    return 1;
}
void CEdit::Clear() {
    SendMessage(WM_CLEAR);
}
void CEdit::Copy() {
    SendMessage(WM_COPY);
}
void CEdit::Cut() {
    SendMessage(WM_CUT);
}
void CEdit::Paste() {
    SendMessage(WM_PASTE);
}
// Works on the widget directly, without a message, and returns TRUE even if there was nothing to
// undo.
BOOL CEdit::Undo() {
    if (QLineEdit* l = Line(this))
        l->undo();
    else if (QPlainTextEdit* m = Multi(this))
        m->undo();
    return TRUE;
}
