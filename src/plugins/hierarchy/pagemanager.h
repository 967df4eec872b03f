#pragma once

namespace Hierarchy {

// The page whose layers the layers tree shows; 0 when there is none.
class PageManager
{
public:
    int currentPage() const noexcept { return m_currentPage; }
    void setCurrentPage(int page) noexcept { m_currentPage = page > 0 ? page : 0; }

private:
    int m_currentPage = 0;
};

} // namespace Hierarchy
