#pragma once

class GNFileRef;

// Decides which entries of a folder listing are kept. The base keeps every
// entry; kinds override isValid.
class GNFileIteratorFilter
{
public:
    virtual ~GNFileIteratorFilter() = default;
    virtual bool isValid(GNFileRef &file) const;
};
