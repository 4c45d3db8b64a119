#pragma once

// The errors of making and reading pictures. Each carries its message for
// the user.

#include <stdexcept>

// Raised when a bitmap cannot be made (too large for memory).
class EImagingError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Raised when a picture or a file's pictures are refused for their size or
// the work of reading them, before their pixels were allocated.
class EPictureTooLarge : public EImagingError
{
public:
    using EImagingError::EImagingError;
};

// Raised when a picture's header gives a side of no pixels, before anything
// was decoded.
class EPictureDamaged : public EImagingError
{
public:
    using EImagingError::EImagingError;
};

// Raised when a decode is given up because its owner asked to stop.
class EDecodeStopped : public std::runtime_error
{
public:
    EDecodeStopped() : std::runtime_error("Decoding was stopped") {}
};
