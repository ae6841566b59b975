// CTzCmdTarget: the base of every object that receives notifications from CMsgDipatch, and
// TZ_MSGMAP, the table of notification id, delivery mode and handler of each class.
//
// Threads and lifetime:
// - The constructor attaches the object to the dispatcher (before or after CMsgDipatch::Init),
//   the destructor detaches it. Once TzDetach (or the destructor) has returned, no handler of
//   the object runs any more and none is running on another thread.
// - Mode 0 entries run on the UI thread (posted to the dispatcher's hidden window); any other
//   mode runs the handler on the dispatcher thread.
// - The dispatcher never calls into a target to find its table: every level of a class binds
//   its table while it is constructed (TZ_DECLARE_MSGMAP adds the binding member), so the most
//   derived table is in place once the object stands. A class whose objects may be destroyed
//   while notifications flow calls TzDetach first in its destructor, so that no handler runs on
//   the dispatcher thread once its own members are gone.
//
// A class lists its entries like this:
//   class CQuoteWnd : public CWnd, public CTzCmdTarget {
//       TZ_DECLARE_MSGMAP()
//       bool OnWarningUpdate(int id);
//   };
//   TZ_BEGIN_MSGMAP(CQuoteWnd, CTzCmdTarget)
//   TZ_ON_NOTIFY(tzui_data::notify_proc_warning_update, 0, &CQuoteWnd::OnWarningUpdate)
//   TZ_END_MSGMAP()
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "TzNotifyIds.h"

class CTzCmdTarget;

// Delivery modes of an entry.
enum TzDeliveryMode {
    tz_mode_post_ui = 0,     // posted to the UI thread through the dispatch window
    tz_mode_dispatcher = 1,  // called on the dispatcher thread
};

typedef bool (*TZ_PMSG)(CTzCmdTarget* target, int id);

struct TZ_MSGMAP_ENTRY {
    int nID;
    int nMode;
    TZ_PMSG pfn;  // nullptr ends the table
};

struct TZ_MSGMAP {
    const TZ_MSGMAP* (*pfnGetBaseMap)();  // nullptr for the base's table
    const TZ_MSGMAP_ENTRY* lpEntries;
};

// The state that outlives the target: what posted calls and the dispatcher hold on to.
struct TzTargetState {
    CTzCmdTarget* target = nullptr;
    std::atomic<bool> alive{true};
    std::mutex mapLock;              // the dispatcher's look-up against binding and detaching
    const TZ_MSGMAP* map = nullptr;  // under mapLock: the table of the level built last
    std::recursive_mutex callLock;   // held while a handler of the target runs
};

// Binds the table of one class level while the object is built.
struct TzMapBinder {
    TzMapBinder(CTzCmdTarget* target, const TZ_MSGMAP* map);
};

class CTzCmdTarget {
public:
    CTzCmdTarget();
    virtual ~CTzCmdTarget();
    CTzCmdTarget(const CTzCmdTarget&) = delete;
    CTzCmdTarget& operator=(const CTzCmdTarget&) = delete;

    virtual const TZ_MSGMAP* TzGetMessageMap() const;
    static const TZ_MSGMAP* TzGetThisMessageMap();

    // The first entry for id in the table and its chain of base tables, or nullptr.
    static const TZ_MSGMAP_ENTRY* FindEntry(const TZ_MSGMAP* map, int id);

    bool IsTzAlive() const { return m_state->alive.load(); }
    // The table the dispatcher uses for this object.
    void TzBindMap(const TZ_MSGMAP* map);
    const std::shared_ptr<TzTargetState>& TzState() const { return m_state; }

protected:
    // Detaches now; waits for a handler of this object that runs on another thread. Safe to
    // call more than once and from inside the object's own handler.
    void TzDetach();

private:
    std::shared_ptr<TzTargetState> m_state;
};

#define TZ_DECLARE_MSGMAP()                                 \
public:                                                     \
    static const TZ_MSGMAP* TzGetThisMessageMap();          \
    const TZ_MSGMAP* TzGetMessageMap() const override;      \
                                                            \
private:                                                    \
    TzMapBinder m_tzMapBinder{this, TzGetThisMessageMap()}; \
                                                            \
private:

#define TZ_BEGIN_MSGMAP(theClass, baseClass)             \
    const TZ_MSGMAP* theClass::TzGetMessageMap() const { \
        return TzGetThisMessageMap();                    \
    }                                                    \
    const TZ_MSGMAP* theClass::TzGetThisMessageMap() {   \
        typedef theClass TzThisClass;                    \
        typedef baseClass TzBaseClass;                   \
        static const TZ_MSGMAP_ENTRY entries[] = {
// memberFxn: &Class::Handler with bool (int id).
#define TZ_ON_NOTIFY(id, mode, memberFxn)                         \
    {(int)(id), (int)(mode), [](CTzCmdTarget* t, int n) -> bool { \
         return (static_cast<TzThisClass*>(t)->*(memberFxn))(n);  \
     }},
#define TZ_END_MSGMAP()                                                            \
    { 0, 0, nullptr }                                                              \
    }                                                                              \
    ;                                                                              \
    static const TZ_MSGMAP map = {&TzBaseClass::TzGetThisMessageMap, &entries[0]}; \
    return &map;                                                                   \
    }
