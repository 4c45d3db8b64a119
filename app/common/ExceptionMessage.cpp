/*
 * Turns the exception in flight into text: fixed messages for bad_alloc and unknown types, and
 * what() read as UTF-8 for other standard exceptions.
 */
#include "ExceptionMessage.h"

#include <exception>
#include <new>

QString CurrentExceptionMessage()
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Out of memory");
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("An unknown error occurred");
    }
}
