// The stopped program through the Win32 debugging interface: memory through the process
// handle, registers from the thread context the debug thread keeps.
#pragma once

#include <windows.h>

#include "debugger/debug_target.h"

namespace qxdebug {

// The registers of an x86 thread context.
ThreadContext toThreadContext(const CONTEXT& context);

class ProcessTarget : public DebugTarget {
public:
    // process: a handle with PROCESS_VM_READ, PROCESS_VM_WRITE and PROCESS_VM_OPERATION access;
    // context: the debugger's context record, read again at every stop; it must outlive this.
    ProcessTarget(HANDLE process, const CONTEXT& context) : process_(process), context_(context) {}

    bool readBytes(std::uint32_t address, std::uint8_t* out, std::size_t count) override;
    bool writeBytes(std::uint32_t address, const std::uint8_t* bytes, std::size_t count) override;
    ThreadContext context() const override { return toThreadContext(context_); }

private:
    HANDLE process_;
    const CONTEXT& context_;
};

} // namespace qxdebug
