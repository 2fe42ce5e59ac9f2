// The runtime's own BinaryFormatter on the benchmark's progress (a room of 6 sites with 20 items
// each, built as bench/nrbf_save_load.cpp builds it): a save and a load in memory, and through a
// file made durable the way the game makes its own (written beside, flushed to disk, renamed).
//   mono RoomRenovation.Game.exe <rounds> <folder>
// prints "memory_us <median>" and "file_us <median>", microseconds per save and load.
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
using Engine;
using Nolu;

static class SaveLoadBench
{
    static MinigameData SixSitesOfTwentyItems()
    {
        var data = new MinigameData();
        RoomData room = data.currentPlayRoomData;
        for (int s = 0; s < 6; ++s)
        {
            var site = new SiteData("site_" + s);
            site.currentSize = new Vector2Int(4, 4);
            site.completed = true;
            for (int d = 0; d < 2; ++d) site.drawersDatas.Add(new DrawersData());
            for (int i = 0; i < 20; ++i)
            {
                var item = new ItemData("item_" + s + "_" + i);
                item.currentSize = new Vector2Int(1 + i % 3, 1 + i % 2);
                item.worldPos = new Vector3(0.25f * i, 0.5f, -0.1f * s);
                item.angles = new Vector3(0f, 90f * (i % 4), 0f);
                item.selfRotated = i % 2 == 1;
                item.placeStatus = (EPlace)(i % 6);
                site.AddItemData(item);
            }
            room.PlayNewSite(site);
        }
        return data;
    }

    static double Median(List<double> v)
    {
        v.Sort();
        return v[v.Count / 2];
    }

    static int Main(string[] args)
    {
        int rounds = args.Length > 0 ? int.Parse(args[0]) : 200;
        string folder = args.Length > 1 ? args[1] : Path.GetTempPath();
        var formatter = new BinaryFormatter();
        MinigameData data = SixSitesOfTwentyItems();
        var memory = new List<double>();
        var file = new List<double>();
        string target = Path.Combine(folder, "MinigameData.wx");
        string temp = target + ".tmp";
        for (int r = 0; r < rounds + 20; ++r)
        {
            var watch = Stopwatch.StartNew();
            byte[] bytes;
            using (var stream = new MemoryStream())
            {
                formatter.Serialize(stream, data);
                bytes = stream.ToArray();
            }
            using (var stream = new MemoryStream(bytes))
            {
                if (!(formatter.Deserialize(stream) is MinigameData)) return 1;
            }
            watch.Stop();
            if (r >= 20) memory.Add(watch.Elapsed.TotalMilliseconds * 1000);

            watch = Stopwatch.StartNew();
            using (var stream = new FileStream(temp, FileMode.Create, FileAccess.Write))
            {
                formatter.Serialize(stream, data);
                stream.Flush(true);
            }
            File.Delete(target);
            File.Move(temp, target);
            using (var stream = new FileStream(target, FileMode.Open, FileAccess.Read))
            {
                if (!(formatter.Deserialize(stream) is MinigameData)) return 1;
            }
            watch.Stop();
            if (r >= 20) file.Add(watch.Elapsed.TotalMilliseconds * 1000);
        }
        Console.WriteLine("memory_us " + Median(memory).ToString(System.Globalization.CultureInfo.InvariantCulture));
        Console.WriteLine("file_us " + Median(file).ToString(System.Globalization.CultureInfo.InvariantCulture));
        return 0;
    }
}
