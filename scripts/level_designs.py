"""The boards of the built-in levels from 34 on, one design per level (read by scripts/level-design).

Coordinates are (x, y), x the column from the left, y the row from the bottom, as in the level
files. A goal count of None is counted from the board (rock candy, jelly, blocks).

Episode 1 ends (40-45) with levels that mix what it taught. Episodes 2 and 3 each open with five
easy levels and then bring back every goal and obstacle in harder forms, with the pieces new to
the episode first shown alone: episode 2 adds the make-a-special goals, chameleons, treasure
digging and sideways falling; episode 3 adds tunnels, moving sections and six-colour boards.
"""


def register(g):
    Board, L, rect, row, col, checker, ring_cells, mirror = (g[k] for k in (
        "Board", "L", "rect", "row", "col", "checker", "ring_cells", "mirror"))
    bring_down, rail_loop, dig_boards = g["bring_down"], g["rail_loop"], g["dig_boards"]
    designs = g["LEVELS"]

    def lv(gid):
        def deco(fn):
            designs[gid] = (None, fn)
            return fn
        return deco

    # ---- building blocks, each a whole level given its shape and variant ----------------------

    def colour_level(gid, shape, goals, colours=5, walls=(), walls_h=(), drops=None, holes=(), moves=25):
        b = Board(shape).colours(colours)
        b.remove(holes)
        b.set(walls, "wv", "WV")
        b.set(walls_h, "wh", "WH")
        for p, seq in (drops or {}).items():
            b.drops[p] = seq
        return L(gid, None, b, goals, moves=moves)

    def candy_level(gid, shape, cells, layers=1, extra=(), colours=5, walls=(), blocks=()):
        b = Board(shape).colours(colours)
        for token, cs in blocks:
            b.block(cs, token)
        if isinstance(layers, int):
            b.set(cells, "candy", "B%d" % layers)
        else:
            for cs, n in layers:
                b.set(cs, "candy", "B%d" % n)
        b.set(walls, "wv", "WV")
        return L(gid, None, b, [("B", None)] + list(extra))

    def jelly_level(gid, shape, seeds, colours=5, walls=(), blocks=None):
        b = Board(shape).colours(colours)
        b.set(seeds, "jelly", "J")
        b.set(walls, "wv", "WV")
        for token, cells in (blocks or {}).items():
            if token == "O1":
                b.set(cells, "jail", "O1")
            else:
                b.block(cells, token)
        return L(gid, None, b, [("J", None)], mode=8)

    def bring_level(gid, shape, count, keep=2, colours=5, walls=(), extra=(), dirs=None, blocks=None):
        b = Board(shape).colours(colours)
        gens = b.generators()
        tops = [p for p in gens if p[1] == max(q[1] for q in gens)]
        starts = tops[1::3] if len(tops) > 3 else tops[:1]
        # Collected at the lowest row, and at the foot of every column an object enters.
        bottoms = [p for p in b.cells if not b.has((p[0], p[1] - 1))]
        low = min(p[1] for p in bottoms)
        ends = [p for p in bottoms if p[1] == low]
        for x, y in starts:
            while b.has((x, y - 1)):
                y -= 1
            ends.append((x, y))
        mm = bring_down(b, starts, ends, keep)
        b.set(walls, "wv", "WV")
        for p, d in (dirs or {}).items():
            b.set([p], "dir", d)
        for token, cells in (blocks or {}).items():
            b.block(cells, token)
        return L(gid, None, b, [("N0D", count)] + list(extra), mode=1, map_mode=mm)

    def block_level(gid, shape, blocks, goals, colours=5, jails=(), walls=(), candy=(), safe=()):
        b = Board(shape).colours(colours)
        for token, cells in blocks:
            b.block(cells, token)
        b.set(jails, "jail", "O1")
        b.set(walls, "wv", "WV")
        b.set(candy, "candy", "B1")
        b.set(safe, "rail", "SAFE")
        return L(gid, None, b, goals)

    def rail_level(gid, shape, loop, goals, colours=5, blocks=()):
        b = Board(shape).colours(colours)
        rail_loop(b, loop)
        for token, cells in blocks:
            b.block(cells, token)
        return L(gid, None, b, goals)

    def rotation_level(gid, shape, sections, goals, colours=5, candy=(), blocks=()):
        b = Board(shape).colours(colours)
        b.rotation = list(sections)
        b.set(candy, "candy", "B1")
        for token, cells in blocks:
            b.block(cells, token)
        goals = [("B", None)] + list(goals) if candy else list(goals)
        return L(gid, None, b, goals)

    def moving_level(gid, shape, sections, goals, colours=5, candy=(), blocks=()):
        b = Board(shape).colours(colours)
        b.moving = list(sections)
        b.set(candy, "candy", "B1")
        for token, cells in blocks:
            b.block(cells, token)
        goals = [("B", None)] + list(goals) if candy else list(goals)
        return L(gid, None, b, goals)

    def yarn_level(gid, shape, yarn, buttons, goals, colours=5):
        b = Board(shape).colours(colours)
        b.block(yarn, "E")
        b.set(yarn, "yarn", "YARN")
        for p, n in buttons.items():
            b.set([p], "yarn", "YARN.%d" % n)
        return L(gid, None, b, goals)

    def cracker_level(gid, shape, count, cartons, colours=5, keep=2):
        b = Board(shape).colours(colours)
        gens = b.generators()
        top = max(p[1] for p in gens)
        tops = [p for p in gens if p[1] == top]
        b.set(tops[2::2], "bd", "BDS")
        ys = sorted({p[1] for p in b.cells})
        milk_y, goal_y = ys[0], ys[2]
        b.set([p for p in b.cells if p[1] == goal_y], "bd", "BDE")
        b.set([p for p in b.cells if p[1] == milk_y], "milk", "MK")
        b.block([p for p in cartons if b.has(p)], "O10")
        return L(gid, None, b, [("N0O", count)], mode=10, map_mode="KeepShow:%d,Prob:33/33/34" % keep)

    def number_level(gid, shape, cells, colours=5, extra=(), blocks=()):
        b = Board(shape).colours(colours)
        for k, p in enumerate(cells, 1):
            b.block([p], "O13.0:%d" % k)
        for token, cs in blocks:
            b.block(cs, token)
        return L(gid, None, b, [("O13", len(cells))] + list(extra))

    def special_level(gid, shape, goals, colours=5, special=None, blocks=(), candy=()):
        b = Board(shape).colours(colours)
        for p, table in (special or {}).items():
            b.special[p] = table
        for token, cells in blocks:
            b.block(cells, token)
        b.set(candy, "candy", "B1")
        goals = [("B", None)] + list(goals) if candy else list(goals)
        return L(gid, None, b, goals)

    def dig_level(gid, a, bb, goal, colours=5):
        boards = dig_boards(a, bb, colours)
        lvl = L(gid, None, boards[0], [goal], mode=9, map_mode="Direction:1", boards=boards)
        return lvl

    def tunnel_level(gid, shape, tunnels, goals, colours=5, candy=(), blocks=()):
        b = Board(shape).colours(colours)
        for p, kind in tunnels.items():
            b.set([p], "tunnel", "TN%d" % kind)
        b.set(candy, "candy", "B1")
        for token, cells in blocks:
            b.block(cells, token)
        goals = [("B", None)] + list(goals) if candy else list(goals)
        return L(gid, None, b, goals)

    def direction_level(gid, shape, dirs, goals, colours=5, candy=(), blocks=()):
        b = Board(shape).colours(colours)
        for cells, d in dirs:
            b.set(cells, "dir", d)
        b.set(candy, "candy", "B1")
        for token, cells in blocks:
            b.block(cells, token)
        goals = [("B", None)] + list(goals) if candy else list(goals)
        return L(gid, None, b, goals)

    def add(gid, fn, *a, **kw):
        designs[gid] = (None, lambda: fn(gid, *a, **kw))

    # Shared cell sets.
    mid_rows = rect(1, 3, 7, 5)
    centre = rect(2, 2, 6, 6)
    corners = rect(0, 0, 1, 1) + rect(7, 0, 8, 1) + rect(0, 7, 1, 8) + rect(7, 7, 8, 8)
    bottom2 = rect(0, 0, 8, 1)
    diag = [(i, i) for i in range(9)] + [(8 - i, i) for i in range(9)]

    DIG_A = ["R R R R R R R R R", "R R R R R R R R R", "R R R R R R R R R", "R R R R R R R R R",
             "R R R R R R R R R", "R R R R R R R R R"]

    def dig_rows(n_collect, hp2_rows, treasure=False, seed=0):
        """Nine digging rows: plain dig blocks with candies (or treasure) hidden among them."""
        rows = []
        k = seed
        for r in range(9):
            cells = []
            for x in range(9):
                h = 2 if r in hp2_rows else 1
                k = (k * 7 + 3) % 17
                if n_collect > 0 and k < 3 and (x + r) % 2 == 0:
                    n_collect -= 1
                    cells.append("O8.G%d.T1" % h if treasure else "O8.H%d.C1" % h)
                elif k == 5:
                    cells.append("O8.H%d.B1" % h)
                else:
                    cells.append("O8.H%d" % h)
            rows.append(" ".join(cells))
        return rows

    def dig_pair(collect, hp2_a, hp2_b, treasure=False, seed=0, open_rows=5):
        a = ["R R R R R R R R R"] * open_rows + dig_rows(collect // 2, hp2_a, treasure, seed)[:9 - open_rows]
        b = dig_rows(collect - collect // 2, hp2_b, treasure, seed + 1)
        return a, b

    def dig_goal_count(a, bb, treasure):
        key = ".T1" if treasure else ".C1"
        return sum(t.endswith(key) for rows in (a, bb) for r in rows for t in r.split())

    def dig(gid, collect, hp2_a, hp2_b, treasure=False, seed=0, open_rows=5, colours=5):
        a, bb = dig_pair(collect, hp2_a, hp2_b, treasure, seed, open_rows)
        n = dig_goal_count(a, bb, treasure)
        designs[gid] = (None, lambda: dig_level(gid, a, bb, ("O8.1" if treasure else "O8", n), colours))

    # ---- episode 1, levels 34-39: the middle of the episode's last stretch ------------------------
    # Goals and obstacles the episode has already shown, in new shapes: a hard candy level, a very
    # hard jelly level behind jails, three normal levels and a hard numbered-block level.
    add(34, candy_level, "cross", rect(2, 2, 6, 6), layers=[(rect(3, 3, 5, 5), 2), (ring_cells(2, 2, 6, 6), 1)],
        extra=[("N3", 16)])
    add(35, jelly_level, "hourglass", [(4, 0), (4, 8)], walls=[(3, 4), (5, 4)],
        blocks={"O1": [(3, 1), (5, 1), (3, 7), (5, 7)]})
    add(36, block_level, "diamond", [("O2.2", row(4, range(1, 8, 2))), ("O2.1", [(4, 2), (4, 6)])],
        [("O2", None), ("N5", 16)])
    add(37, bring_level, "tower", 2, keep=2, walls=[(4, 5)])
    add(38, colour_level, "twin", [("N1", 20), ("N4", 20)], walls_h=[(1, 4), (7, 4)])
    add(39, number_level, "columns", [(1, 1), (7, 1), (4, 4), (1, 7), (7, 7)],
        blocks=[("O2.1", [(3, 4), (5, 4)])])

    # ---- episode 1, levels 40-45: the episode's pieces together ---------------------------------
    add(40, candy_level, "heart", rect(1, 3, 7, 6), layers=[(rect(1, 3, 7, 4), 2), (rect(1, 5, 7, 6), 1)])
    add(41, bring_level, "hourglass", 3, keep=2, walls=[(3, 4), (5, 4)])
    add(42, block_level, "cross", [("O2.2", row(4, range(1, 8, 2))), ("O4", [(2, 6), (6, 6), (4, 2)])],
        [("O2", None), ("O4", None)])
    add(43, jelly_level, "diamond", [(4, 4)], blocks={"O1": [(3, 4), (5, 4), (4, 3), (4, 5)]})
    add(44, rail_level, "square", (2, 2, 6, 6), [("N2", 30), ("N4", 30)],
        blocks=[("O2.1", [(4, 4), (3, 4), (5, 4)])])
    add(45, jelly_level, "ring", [(0, 0), (8, 8)], walls=[(1, 4), (7, 4)],
        blocks={"O2.2": [(4, 0), (4, 8)]})

    # ---- episode 2, 46-90 -------------------------------------------------------------------
    add(46, colour_level, "diamond", [("N1", 18), ("N3", 18)], colours=4)
    add(47, candy_level, "heart", rect(2, 2, 6, 4), layers=1, colours=4)
    add(48, jelly_level, "cross", [(4, 4), (4, 5)], colours=4)
    add(49, colour_level, "wide", [("N2", 16), ("N4", 16), ("N5", 16)], walls=[(4, 3), (4, 4), (4, 5)])
    add(50, bring_level, "tower", 2, keep=1, colours=4)
    add(51, block_level, "donut", [("O2.2", ring_cells(2, 2, 6, 6)), ("O2.3", [(4, 1), (4, 7)])],
        [("O2", None)])
    add(52, block_level, "square", [], [("O1", None), ("B", None)], jails=checker(2, 2, 6, 4),
        candy=rect(1, 5, 7, 6))
    add(53, block_level, "twin", [("O4", [(1, 2), (2, 5), (6, 2), (7, 5), (1, 7), (7, 7)])],
        [("O4", None), ("N3", 20)])
    add(54, jelly_level, "ring", [(1, 1), (7, 7)], walls=[(1, 3), (7, 5)])
    add(55, colour_level, "stairs", [("N1", 30), ("N5", 30)],
        drops={(0, 8): ["N1H", "0", "0", "0", "N1V", "0", "0"]})
    add(56, special_level, "square7", [("N0H", 4)], colours=5)  # make-a-special goal, first
    add(57, block_level, "stairs", [("O3.2", [(2, 2), (5, 2)])], [("N2", 40)])
    add(58, block_level, "arch", [("O11.2.H1", [(1, 6), (7, 6)]), ("O11.5.H1", [(1, 3), (7, 3)])],
        [("O11", None)])
    add(59, block_level, "square", [("O9", [(0, 0), (8, 0)]), ("O2.2", row(4, range(0, 9, 2)))],
        [("O2", None), ("N4", 25)], safe=[(4, 8)])
    add(60, rail_level, "donut", (1, 1, 7, 7), [("N1", 28), ("N3", 28)])
    add(61, rotation_level, "square", [(4, 4, 3, True)], [], candy=rect(3, 3, 5, 5) + rect(0, 0, 8, 0))
    add(62, block_level, "cross", [("O7", [(2, 4), (6, 4)]), ("O2.1", row(6, range(2, 7)))],
        [("O7", None), ("O1", None)], jails=rect(3, 1, 5, 2))
    add(63, number_level, "square", [(1, 1), (7, 1), (4, 4), (1, 7), (7, 7), (4, 1)])
    add(64, bring_level, "valley", 3, keep=2, dirs={(3, 6): "DR", (5, 6): "DL"})
    add(65, jelly_level, "hourglass", [(4, 4)], walls=[(3, 5), (5, 5)],
        blocks={"O2.2": [(1, 1), (7, 1), (1, 7), (7, 7)]})
    add(66, special_level, "wide", [("N0B", 3)], candy=rect(2, 1, 6, 2))
    add(67, cracker_level, "square", 3, [(1, 0), (4, 0), (7, 0)])
    add(68, block_level, "square", [("O5", [(2, 4), (6, 4), (4, 6)]),
                                    ("O2.1", [(1, 4), (3, 4), (5, 4), (7, 4), (2, 3), (2, 5), (6, 3), (6, 5),
                                              (4, 5), (4, 7), (3, 6), (5, 6)])], [("O5", None)])
    dig(69, 8, [6, 7, 8], [3, 4, 5, 6, 7, 8], treasure=True, seed=2)
    add(70, yarn_level, "square", row(0) + col(0, range(1, 4)) + col(8, range(1, 4)),
        {(4, 0): 1, (0, 3): 2, (8, 3): 2}, [("N2", 30), ("N5", 30)])
    add(71, special_level, "cross", [("N0V", 4), ("N0H", 4)])
    add(72, direction_level, "square", [(rect(0, 4, 3, 8), "DR"), (rect(5, 4, 8, 8), "DL")],
        [("N1", 30)], candy=rect(3, 0, 5, 3))
    add(73, candy_level, "donut", rect(0, 0, 8, 2) + rect(0, 6, 8, 8), layers=[(rect(0, 0, 8, 2), 2),
                                                                           (rect(0, 6, 8, 8), 1)])
    add(74, block_level, "tower", [("O6:O6.3.1", [(4, 3)])], [("O1", None), ("N2", 20)],
        jails=[(2, 1), (6, 1), (3, 5), (5, 5), (4, 7)])
    add(75, colour_level, "columns", [("N1", 25), ("N2", 25), ("N6", 25)], colours=6)
    add(76, number_level, "heart", [(1, 7), (7, 7), (2, 4), (6, 4), (4, 2), (4, 5)],
        blocks=[("O2.1", [(3, 3), (5, 3)])])
    add(77, rail_level, "square", (1, 1, 7, 7),
        [("N3", 30)], blocks=[("O4", [(3, 3), (5, 5)])])
    add(78, bring_level, "castle", 4, keep=2, walls=[(2, 2), (6, 2)], blocks={"O2.1": row(4, range(0, 9, 3))})
    add(79, jelly_level, "twin", [(0, 0), (8, 0)], blocks={"O1": [(2, 4), (6, 4)]})
    add(80, block_level, "square", [("O7", [(2, 2), (6, 6), (2, 6), (6, 2)]),
                                    ("O9", [(4, 0)])], [("O7", None), ("N5", 25)], safe=[(4, 8)])
    add(81, cracker_level, "arch", 4, [(0, 0), (8, 0), (2, 0)])
    add(82, rotation_level, "diamond", [], [("O2", None)],
        blocks=[("O2.2", [(4, 1), (4, 7), (1, 4), (7, 4)])])
    add(83, block_level, "wide", [("O3.4", [(2, 4), (6, 4)]), ("O4", [(4, 2), (4, 6)])],
        [("N4", 40), ("O4", None)])
    add(84, special_level, "hourglass", [("N0W", 2)], colours=5)
    add(85, yarn_level, "arch", col(3, range(0, 4)) + col(5, range(0, 4)) + row(4, range(3, 6)),
        {(3, 0): 2, (5, 0): 2}, [("N1", 28), ("N4", 28)])
    dig(86, 10, [7, 8], [2, 3, 4, 5, 6, 7, 8], seed=4)
    add(87, candy_level, "cross", rect(0, 2, 8, 6), layers=[(rect(3, 3, 5, 5), 2),
                                                              (rect(0, 2, 2, 6) + rect(6, 2, 8, 6), 1)],
        extra=[("O2", None)], blocks=[("O2.2", [(4, 1), (4, 7), (3, 1), (5, 7)])])
    add(88, direction_level, "ring", [(row(8, range(0, 4)), "DR"), (row(8, range(5, 9)), "DL")],
        [("N2", 30), ("N3", 30)], blocks=[("O2.2", [(0, 4), (8, 4)])])
    add(89, block_level, "square", [("O5", [(4, 4)]), ("O2.2", ring_cells(3, 3, 5, 5)),
                                    ("O4", [(1, 1), (7, 7)])], [("O5", None), ("O4", None)])
    add(90, jelly_level, "heart", [(4, 0)], walls=[(3, 4), (5, 4)],
        blocks={"O2.3": [(1, 7), (7, 7)], "O1": [(3, 2), (5, 2)]})

    # ---- episode 3, 91-135 ------------------------------------------------------------------
    add(91, colour_level, "castle", [("N2", 20), ("N5", 20)], colours=5, moves=25)
    add(92, jelly_level, "columns", [(4, 4)], colours=4)
    add(93, candy_level, "zigzag", rect(2, 2, 6, 6), layers=1, colours=4)
    add(94, tunnel_level, "square", {(4, 5): 2, (4, 4): 2, (4, 3): 2}, [("N1", 20), ("N3", 20)],
        colours=4)  # tunnels, first
    add(95, bring_level, "wide", 2, keep=1, colours=4)
    add(96, moving_level, "square", [(1, 1, 5, 1, 3, 2)], [("N4", 25)], candy=rect(1, 1, 3, 2))  # moving, first
    add(97, block_level, "hourglass", [("O2.3", [(3, 4), (5, 4)]), ("O2.2", [(4, 4), (4, 3), (4, 5)])],
        [("O2", None), ("N1", 24)])
    add(98, colour_level, "square", [("N1", 30), ("N5", 30)], colours=6)
    add(99, jelly_level, "stairs", [(0, 0)], walls=[(2, 2), (4, 2), (6, 2)])
    add(100, tunnel_level, "donut", {(4, 2): 2, (4, 6): 2, (2, 4): 1, (6, 4): 1}, [("O2", None)],
        blocks=[("O2.2", [(0, 4), (8, 4), (4, 0), (4, 8)])])
    add(101, block_level, "wide", [("O11.1.H3", [(2, 7), (6, 7)]), ("O11.4.H2", [(3, 4), (5, 4)])],
        [("O11", None), ("N2", 25)])
    add(102, rail_level, "ring", (0, 0, 8, 8), [("N4", 30), ("N6", 20)], colours=6)
    add(103, special_level, "heart", [("N0B", 4), ("N0V", 3)])
    add(104, cracker_level, "tower", 4, [(0, 0), (8, 0), (4, 0)])
    add(105, block_level, "cross", [("O7", [(3, 3), (5, 5), (3, 5), (5, 3)])], [("O7", None), ("O1", None)],
        jails=rect(0, 4, 1, 6) + rect(7, 4, 8, 6))
    add(106, number_level, "diamond", [(4, 1), (2, 3), (6, 3), (4, 4), (2, 5), (6, 5)],
        blocks=[("O2.2", [(4, 6), (4, 7)])])
    add(107, moving_level, "square", [(0, 6, 6, 6, 3, 2)], [("O4", None)],
        blocks=[("O4", [(1, 6), (7, 2), (1, 2)])])
    add(108, bring_level, "zigzag", 4, keep=2, walls=[(4, 3), (4, 4)], blocks={"O1": []})
    add(109, jelly_level, "donut", [(0, 0), (8, 8)], walls=[(2, 4), (6, 4)],
        blocks={"O2.2": [(4, 2), (4, 6)]})
    add(110, block_level, "square", [("O6:O6.2.1", [(4, 6)]), ("O2.2", row(5, range(1, 8, 3)))],
        [("O1", None), ("O2", None)], jails=rect(2, 1, 6, 2))
    add(111, yarn_level, "wide", row(2, range(2, 7)) + [(2, 3), (6, 3)], {(2, 2): 2, (4, 2): 3, (6, 2): 2},
        [("N3", 30)])
    dig(112, 10, [5, 6, 7, 8], [1, 2, 3, 4, 5, 6, 7, 8], seed=7, open_rows=4)
    add(113, tunnel_level, "cross", {(2, 4): 2, (6, 4): 2, (2, 5): 2, (6, 5): 2}, [("N2", 30)],
        candy=rect(3, 0, 5, 8))
    add(114, rotation_level, "square", [(2, 2, 3, True), (6, 6, 3, False)], [("N5", 25)],
        candy=rect(1, 1, 3, 3) + rect(5, 5, 7, 7))
    add(115, block_level, "square", [("O5", [(2, 6), (6, 6), (4, 2)]), ("O2.2", [(1, 6), (3, 6), (5, 6),
                                                                                 (7, 6), (3, 2), (5, 2)]),
                                     ("O9", [(0, 0)])], [("O5", None)])
    add(116, candy_level, "hourglass", rect(0, 0, 8, 1) + rect(0, 7, 8, 8), layers=2, extra=[("N4", 20)])
    add(117, direction_level, "castle", [(rect(0, 5, 8, 8), "DR")], [("N1", 30), ("N2", 30)],
        blocks=[("O2.1", col(8, range(0, 5)))])
    add(118, colour_level, "columns", [("N3", 30), ("N4", 30)], colours=5,
        drops={(0, 8): ["N3V", "0", "0", "0", "0", "0", "0"], (8, 8): ["N4V", "0", "0", "0", "0", "0", "0"]})
    add(119, block_level, "heart", [("O3.5", [(2, 5)]), ("O3.1", [(6, 5)]), ("O4", [(4, 3), (4, 6)])],
        [("N5", 30), ("N1", 30), ("O4", None)])
    add(120, jelly_level, "ring", [(4, 0)], colours=6, walls=[(1, 2), (7, 2), (1, 6), (7, 6)],
        blocks={"O1": [(0, 4), (8, 4)], "O2.3": [(4, 8)]})
    add(121, cracker_level, "cross", 5, [(3, 0), (5, 0)])
    add(122, number_level, "ring", [(0, 0), (8, 0), (8, 8), (0, 8), (4, 0), (4, 8)], colours=6)
    add(123, moving_level, "square", [(0, 3, 6, 3, 3, 3)], [("O2", None), ("N6", 20)], colours=6,
        blocks=[("O2.2", [(1, 4), (7, 4), (4, 7)])])
    add(124, bring_level, "ring", 4, keep=2, walls=[(0, 4), (8, 4)], blocks={"O2.2": [(4, 1), (4, 7)]})
    add(125, rail_level, "twin", (0, 1, 3, 7), [("O7", None), ("N2", 25)],
        blocks=[("O7", [(6, 3), (6, 6)])])
    dig(126, 12, [4, 5, 6, 7, 8], [0, 1, 2, 3, 4, 5, 6, 7, 8], treasure=True, seed=9, open_rows=4)
    add(127, block_level, "donut", [("O11.3.H2", [(1, 4), (7, 4)]), ("O11.1.H1", [(4, 1), (4, 7)])],
        [("O11", None)], colours=5)
    add(128, tunnel_level, "twin", {(1, 4): 2, (7, 4): 2, (1, 5): 2, (7, 5): 2}, [("O2", None), ("N3", 25)],
        blocks=[("O2.3", [(2, 2), (6, 2), (2, 6), (6, 6)])])
    add(129, jelly_level, "heart", [(4, 0)], colours=6, walls=[(2, 4), (6, 4)],
        blocks={"O2.2": [(1, 7), (7, 7), (4, 4)]})
    add(130, special_level, "square", [("N0W", 2), ("N0H", 3), ("N0B", 3)], colours=6)
    add(131, yarn_level, "square", col(0) + col(8), {(0, 0): 2, (8, 0): 2, (0, 8): 3, (8, 8): 3},
        [("N4", 30), ("N6", 30)], colours=6)
    add(132, block_level, "castle", [("O7", [(2, 2), (6, 2), (4, 6)]), ("O4", [(2, 6), (6, 6)]),
                                     ("O2.3", [(4, 4)])], [("O7", None), ("O4", None), ("O2", None)])
    add(133, rotation_level, "diamond", [(4, 4, 3, True)], [("O5", None), ("O2", None)],
        blocks=[("O5", [(4, 1), (4, 7)]), ("O2.2", [(3, 1), (5, 1), (3, 7), (5, 7), (1, 4), (7, 4)])])
    add(134, candy_level, "ring", rect(0, 0, 8, 8), layers=[(rect(3, 0, 5, 1) + rect(3, 7, 5, 8), 1),
                                                            (rect(0, 2, 1, 6) + rect(7, 2, 8, 6), 1)],
        extra=[("N5", 25)], colours=6)
    add(135, jelly_level, "castle", [(4, 0)], colours=6, walls=[(2, 3), (6, 3), (4, 6)],
        blocks={"O2.3": [(0, 4), (8, 4)], "O1": [(3, 1), (5, 1), (4, 8)]})
