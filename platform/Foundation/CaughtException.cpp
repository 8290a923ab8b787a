/*
 * Rethrows the exception being handled to sort it by type, then keeps a name and a reason as text.
 * With no exception in flight, the bare throw ends the program.
 */
#include "platform/Foundation/CaughtException.h"

#include "platform/Foundation/PlatformException.h"

#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <memory>
#include <new>
#include <typeinfo>

namespace {
QString typeName(const std::exception &e)
{
    int status = 0;
    // The demangler's buffer comes from malloc, so free releases it; if demangling fails, the raw
    // type name serves.
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? QString::fromUtf8(name.get()) : QString::fromLatin1(typeid(e).name());
}
} // namespace

CaughtException CaughtException::current()
{
    // std::bad_alloc derives from std::exception, so its handler has to stand first.
    try {
        throw;
    } catch (const PlatformException &e) {
        return CaughtException(e.name(), e.reason());
    } catch (const std::bad_alloc &e) {
        // Its message only repeats its type.
        return CaughtException(typeName(e), QStringLiteral("not enough memory"));
    } catch (const std::exception &e) {
        return CaughtException(typeName(e), QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return CaughtException(QStringLiteral("unknown exception"), QString());
    }
}

QString CaughtException::text() const { return mReason.isEmpty() ? mName : mName + QStringLiteral(": ") + mReason; }
