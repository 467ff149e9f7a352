# Warnings are on for every target of the project; third-party headers are
# included as system headers so they do not count against us.
add_compile_options(-Wall -Wextra)
